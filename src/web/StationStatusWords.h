// A station's status as the web page shows it: one word for what it does
// and a sentence saying it, from the snapshot its loop publishes.
#pragma once

#include <string>

#include "station/CStationStatus.h"

// "stopped", "paused", "waiting" (for the camera), "idle" (outside every
// window) or "shooting".
std::string StationStateWord(const CStationStatus& status);
std::string StationStatusSentence(const CStationStatus& status);
