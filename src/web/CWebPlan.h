// The plan of one day, as `station check` prints it.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct CWebPlanWindow {
    std::time_t tFrom = 0;
    std::time_t tTo = 0;
    int nInterval = 0;  // seconds
    std::string strProfile;
};

struct CWebPlan {
    std::string strDate;  // YYYY-MM-DD
    // The sun's times used; 0: the event does not happen that day.
    std::time_t tDawn = 0;
    std::time_t tSunrise = 0;
    std::time_t tSunset = 0;
    std::time_t tDusk = 0;
    std::vector<CWebPlanWindow> windows;
};
