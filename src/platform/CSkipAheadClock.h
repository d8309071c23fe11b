// The machine's clock moved ahead by hand: both faces run with the system
// clock and jump forward by what Skip adds (time that passed at once), and
// the wall face alone by SetWallBy (the system time being set). For runs of
// a whole program in tests: waits in which nothing happens are skipped, the
// work in between takes its real time. Safe to read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace platform {

class CSkipAheadClock : public IClock {
public:
    std::time_t Now() const override;
    std::int64_t MonotonicMs() const override;
    std::int64_t WallMinusMonotonicMs() const override;

    // `ms` pass at once.
    void Skip(std::int64_t ms) { m_nSkippedMs += ms; }
    // The wall clock is set by `seconds` (negative: back).
    void SetWallBy(std::int64_t seconds) { m_nWallSetMs += seconds * 1000; }

private:
    std::atomic<std::int64_t> m_nSkippedMs{0};
    std::atomic<std::int64_t> m_nWallSetMs{0};
};

}  // namespace platform
