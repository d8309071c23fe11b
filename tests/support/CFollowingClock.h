// A clock over a time the test moves itself: `now` is time passing (both
// faces follow it), `wallSet` the seconds the wall clock has been set by on
// top (a jump of the wall clock alone). For fixtures that count seconds in
// a variable of their own; a new test may take platform::CManualClock.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/Clock.h"

class CFollowingClock : public platform::IClock {
public:
    explicit CFollowingClock(const std::time_t& now) : m_now(now) {}

    std::time_t Now() const override { return m_now + wallSet; }
    std::int64_t MonotonicMs() const override { return std::int64_t(m_now) * 1000; }
    std::int64_t WallMinusMonotonicMs() const override { return std::int64_t(wallSet) * 1000; }

    std::time_t wallSet = 0;

private:
    const std::time_t& m_now;
};
