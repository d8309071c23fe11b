// The fixed schedule of a time-lapse sequence: when it started, how many
// shots, how far apart. Shot k (counting from 0) is due k intervals after
// the start; a single shot one interval after it.
#pragma once

#include <ctime>

struct CSequenceSchedule {
    std::time_t tStart = 0;
    int nShots = 1;
    int nInterval = 10;

    std::time_t DueTime(int index) const {
        return nShots == 1 ? tStart + nInterval : tStart + std::time_t(index) * nInterval;
    }
};
