// The text of a window's end: "HH:MM", or dawn, sunrise, sunset or dusk
// with an optional offset ("sunrise-30min", "sunset+1h", "dusk+90s",
// "dawn + 1h30min").
#pragma once

#include <string>

#include "station/CStationFile.h"

// False, with `error` saying what is accepted, for any other text.
bool ParseWindowBound(const std::string& text, CWindowBound* bound, std::string* error);
// Whether the bound is a sun event.
bool IsSunBound(const CWindowBound& bound);
