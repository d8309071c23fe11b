// One shot of a sequence as its record keeps it.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct CRecordedShot {
    int nShot = 0;              // counting from 1
    std::time_t tDue = 0;       // on the schedule
    std::time_t tReleased = 0;  // 0: never released (a missed shot)
    std::time_t tSaved = 0;     // when its last file was saved; 0: nothing saved
    std::vector<std::string> files;
    // "saved", "not saved: <why>" or "missed: <why>"; kOnItsWay for a shot
    // released and not yet ended, whose files are the picture's name
    // without its extension.
    std::string strOutcome;
    // Settled as a resume found it: on its way when the sequence stopped.
    bool bSettledOnResume = false;

    bool Released() const { return tReleased != 0; }
    bool Saved() const { return tSaved != 0; }
    bool OnItsWay() const { return strOutcome == kOnItsWay; }

    static constexpr const char* kOnItsWay = "released, on its way";
};
