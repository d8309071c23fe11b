// What a station is doing, as its shooting loop last published it: plain
// values copied out, so a web request never holds anything of the loop's.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct CWebStatus {
    std::time_t tNow = 0;  // when this was taken, on the station's wall clock
    // One word for what the loop does: "shooting", "idle" (outside every
    // window), "paused", "waiting" (for the camera) or "stopped" (no space).
    std::string strState;
    std::string strText;  // the same in words, as `station status` says it
    bool bPaused = false;
    bool bConnected = false;
    std::string strConnection;  // the camera and port, or why it is not connected
    // The last saved picture: its day ("YYYY-MM-DD", the record it is named
    // in), its file name and when it was saved; empty name: none yet.
    std::string strLastDay;
    std::string strLastName;
    std::time_t tLastPicture = 0;
    std::time_t tNextShot = 0;  // 0: no shot planned
    int nShotsToday = 0;
    int nMissedToday = 0;
    int64_t nFreeBytes = -1;  // -1: unknown
    double dDaysLeft = -1;    // at today's rate; -1: unknown
};
