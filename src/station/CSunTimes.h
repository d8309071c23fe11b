// The sun's times of one local day at a station: civil dawn and dusk (the
// sun 6 degrees below the horizon) and sunrise and sunset. An event that
// does not happen that day is 0; whether the sun is up as the day starts
// and ends says which way it stayed.
#pragma once

#include <ctime>

struct CSunTimes {
    std::time_t tDawn = 0;
    std::time_t tSunrise = 0;
    std::time_t tSunset = 0;
    std::time_t tDusk = 0;
    // Above the horizon at local midnight as the day starts and as it ends;
    // the civil ones for 6 degrees below it.
    bool bUpAtStart = false;
    bool bUpAtEnd = false;
    bool bCivilLightAtStart = false;
    bool bCivilLightAtEnd = false;
};
