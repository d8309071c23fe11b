// One shot of a day as the station's record of that day keeps it.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct CWebShot {
    int nShot = 0;
    std::time_t tDue = 0;            // 0: not on the schedule (taken on demand)
    std::time_t tReleased = 0;       // 0: never released (missed)
    std::time_t tSaved = 0;          // 0: nothing saved
    std::vector<std::string> files;  // names in the day's folder
    std::string strFolder;           // that folder, relative to the station's picture folder
    // "saved", "saved late", "not saved: <why>", "missed: <why>" or
    // "released, on its way".
    std::string strOutcome;
    bool bOnDemand = false;  // a shot asked for between scheduled ones
};
