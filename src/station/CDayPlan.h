// The plan of one local day: the sun's times and the windows that start
// that day, with their times on the wall clock. A window that crosses
// midnight ends the day after.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "station/CSunTimes.h"

struct CPlannedWindow {
    std::time_t tFrom = 0;
    std::time_t tTo = 0;  // after tFrom
    int nInterval = 60;
    std::string strProfile;
    int nWindow = 0;  // its place in the file, from 1
    // A sun event it names does not happen that day, and was planned at
    // the edge of the day.
    bool bWithoutSun = false;

    bool Contains(std::time_t t) const { return t >= tFrom && t < tTo; }
};

struct CDayPlan {
    platform::CLocalDate date{};
    bool bHasSun = false;  // the file gives a location
    CSunTimes sun;
    std::vector<CPlannedWindow> windows;  // in the file's order
};
