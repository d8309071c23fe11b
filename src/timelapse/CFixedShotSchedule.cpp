/*
 * Turns a shot number into its due second without reading the clock.
 */
#include "timelapse/CFixedShotSchedule.h"

CDueShot CFixedShotSchedule::Due(int shot, const platform::IClock&) {
    if (shot >= m_schedule.nShots) return CDueShot{};
    return CDueShot{true, std::int64_t(m_schedule.DueTime(shot))};
}
