// Where a sequence writes down what happened: its start, every shot as it
// is released and as it ends (or is missed), a resumption, a jump of the
// wall clock, and how it ended. Times are wall-clock times.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "timelapse/CRecordedShot.h"
#include "timelapse/CSequenceSchedule.h"

class ITimeLapseRecord {
public:
    virtual ~ITimeLapseRecord() = default;
    virtual void SequenceStarted(const CSequenceSchedule& schedule) = 0;
    // An interrupted sequence goes on, with shot `fromShot` (counting from 1).
    virtual void SequenceResumed(std::time_t now, int fromShot) = 0;
    // A shot on its way (CRecordedShot::kOnItsWay): if the program is killed
    // before it ends, a resume still knows which picture it was.
    virtual void ShotReleased(const CRecordedShot& shot) = 0;
    virtual void ShotEnded(const CRecordedShot& shot) = 0;
    // The wall clock was set by `jumpSecs` (negative: back) and now reads
    // `now`; said once for each jump.
    virtual void WallClockJumped(std::time_t now, std::int64_t jumpSecs) = 0;
    // "completed", "stopped by the user after N shots", "abandoned after N
    // shots: <error>".
    virtual void SequenceEnded(std::time_t now, const std::string& text) = 0;
};
