// N shots every S seconds from a start on the monotonic clock: shot k
// (counting from 0) is due k intervals after the start; a single shot one
// interval after it, so the user has time to step away from the camera. A
// late shot does not move the later ones; a jump of the wall clock moves
// none.
#pragma once

#include "timelapse/CSequenceSchedule.h"
#include "timelapse/IShotSchedule.h"

class CFixedShotSchedule : public IShotSchedule {
public:
    CFixedShotSchedule() = default;
    CFixedShotSchedule(std::int64_t startMonotonic, int shots, int interval)
        : m_schedule{std::time_t(startMonotonic), shots, interval} {}

    CDueShot Due(int shot, const platform::IClock& clock) override;
    int ShotsLeft(int shot) const override { return m_schedule.nShots - shot; }

private:
    // The same arithmetic as the record's schedule, on monotonic seconds.
    CSequenceSchedule m_schedule;
};
