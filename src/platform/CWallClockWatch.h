// Notices a jump of the wall clock: between two looks, the wall clock moved
// by more than the monotonic clock did (or less: a jump back). Drift and
// the odd slow read stay under the tolerance between two looks and are not
// jumps.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace platform {

class CWallClockWatch {
public:
    explicit CWallClockWatch(const IClock& clock, std::int64_t toleranceMs = kToleranceMs);

    // Milliseconds the wall clock jumped since the last look (or since the
    // watch was made); 0 when it did not. A jump is reported once.
    std::int64_t Look();
    // Takes the wall clock as it stands now as the reference, without
    // reporting what it did before.
    void Reset();

    static constexpr std::int64_t kToleranceMs = 2000;

private:
    const IClock& m_clock;
    std::int64_t m_nToleranceMs;
    std::int64_t m_nOffsetMs;  // wall less monotonic at the last look
};

}  // namespace platform
