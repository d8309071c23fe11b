/*
 * Adds two atomic offsets to the system clock: skipped time moves both faces, wall settings only
 * the wall face.
 */
#include "platform/CSkipAheadClock.h"

#include <time.h>

namespace platform {

std::time_t CSkipAheadClock::Now() const {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    const std::int64_t ms =
        std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + m_nSkippedMs + m_nWallSetMs;
    // Rounds down before 1970 as well: -1500 ms gives -(2499 / 1000) = -2.
    return std::time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

std::int64_t CSkipAheadClock::MonotonicMs() const {
    return SystemClock().MonotonicMs() + m_nSkippedMs;
}

std::int64_t CSkipAheadClock::WallMinusMonotonicMs() const {
    return SystemClock().WallMinusMonotonicMs() + m_nWallSetMs;
}

}  // namespace platform
