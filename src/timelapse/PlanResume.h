// Where an interrupted sequence goes on: on its original schedule, with the
// first shot after the last one recorded whose time has not passed yet.
// The shots whose time passed while nothing ran are missed, not taken late
// one after another.
#pragma once

#include <ctime>
#include <vector>

#include "timelapse/CRecordedShot.h"
#include "timelapse/SequenceRecordText.h"

struct CResumePlan {
    // The record's schedule, its start moved by the wall clock's recorded jumps.
    CSequenceSchedule schedule;
    int nNextShot = 0;    // counting from 0; nShots when nothing is left
    int nShotsTaken = 0;  // released before the interruption
    // Shots that were on their way, as the resume found them
    // (SettleShotsOnTheirWay): their end is written first.
    std::vector<CRecordedShot> settled;
    std::vector<CRecordedShot> missed;

    bool Finished() const { return nNextShot >= schedule.nShots; }
};

extern const char* const kMissedWhileStopped;

CResumePlan PlanResume(const CRecordedSequence& recorded, std::time_t now);
