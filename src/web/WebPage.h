// The station's page: one HTML file with its style and script inline, so
// it needs nothing from anywhere but the station.
#pragma once

#include <string>

const std::string& StationPageHtml();
