// What a sequence came to, from its recorded shots: how many were due, how
// many released, how many saved, how many late and by how much at most.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "timelapse/CRecordedShot.h"

// The one-second timer releases a shot at the first tick at or after its
// time: a shot released within a second of it is on time.
constexpr std::time_t kOnTimeSecs = 1;

struct CSequenceSummary {
    int nDue = 0;    // shots whose time came (released or missed)
    int nTaken = 0;  // released
    int nSaved = 0;
    int nLate = 0;  // released more than kOnTimeSecs after their time
    std::time_t tMostLate = 0;
};

CSequenceSummary SummarizeSequence(const std::vector<CRecordedShot>& shots);
// "Shots due: 10, taken: 9, saved: 9, late: 2 (by up to 4 secs)".
std::string FormatSequenceSummary(const CSequenceSummary& summary);
