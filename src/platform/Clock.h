// The two faces of time the program reads, behind one interface the code is
// handed, so tests move time by hand:
//
// - the wall clock (Now, Today): seconds since 1970 as time() gives them,
//   for names, records and times of day. It jumps, either way, whenever the
//   system's time is set: network time arriving after a boot without a
//   real-time clock, a manual change, a machine that was off;
// - the monotonic clock (MonotonicMs): milliseconds since an arbitrary
//   origin, never set, never going back, counting the time the machine was
//   suspended. For intervals, waits and timeouts.
//
// A jump of the wall clock is seen as a change of the difference between
// the two (WallMinusMonotonicMs).
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

struct CLocalDate {
    int nYear;   // e.g. 2001
    int nMonth;  // 1..12
    int nDay;    // 1..31
};

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since 1970-01-01 UTC, as time() gives them.
    virtual std::time_t Now() const = 0;
    // The local date of Now().
    virtual CLocalDate Today() const;
    // Milliseconds on the monotonic clock.
    virtual std::int64_t MonotonicMs() const = 0;
    // Whole seconds on the monotonic clock, rounded down.
    std::int64_t MonotonicSecs() const { return MonotonicMs() / 1000; }
    // The wall clock's milliseconds since 1970 less MonotonicMs(): constant
    // while time passes, moved by a jump of the wall clock.
    virtual std::int64_t WallMinusMonotonicMs() const = 0;
};

// The machine's clocks: time() and CLOCK_BOOTTIME (monotonic and counting
// suspend, so an interval that spans a suspend has really passed).
class CSystemClock : public IClock {
public:
    std::time_t Now() const override;
    std::int64_t MonotonicMs() const override;
    std::int64_t WallMinusMonotonicMs() const override;
};

// The one system clock, for code that is handed no other.
const IClock& SystemClock();

// The clock in force for code that reads the process-wide clock (picture
// folders by date, names of broken hives): the system clock unless a test
// set another.
const IClock& Clock();
void SetClock(const IClock* clock);  // nullptr restores the system clock

// A clock that stands still until told to move. Advance lets time pass
// (both faces move together); SetWall and JumpWall set the wall clock as a
// user or a time service would, and leave the monotonic face where it is.
class CManualClock : public IClock {
public:
    // The wall clock at `now`, the monotonic clock at `monotonicMs`.
    explicit CManualClock(std::time_t now, std::int64_t monotonicMs = kMonotonicOrigin)
        : m_wallMs(std::int64_t(now) * 1000), m_monotonicMs(monotonicMs) {}

    std::time_t Now() const override;
    std::int64_t MonotonicMs() const override { return m_monotonicMs; }
    std::int64_t WallMinusMonotonicMs() const override { return m_wallMs - m_monotonicMs; }

    // Time passes.
    void Advance(std::time_t seconds) { AdvanceMs(std::int64_t(seconds) * 1000); }
    void AdvanceMs(std::int64_t ms) {
        m_wallMs += ms;
        m_monotonicMs += ms;
    }
    // The wall clock is set: to `now`, or moved by `seconds` (negative:
    // back). The monotonic clock does not move.
    void SetWall(std::time_t now) { m_wallMs = std::int64_t(now) * 1000; }
    void JumpWall(std::time_t seconds) { m_wallMs += std::int64_t(seconds) * 1000; }
    // Kept for the tests that set the date: the same as SetWall.
    void Set(std::time_t now) { SetWall(now); }

    // Where the monotonic face starts unless told otherwise: an arbitrary
    // origin well away from 0, as a machine's uptime would be.
    static constexpr std::int64_t kMonotonicOrigin = 1000000;

private:
    std::int64_t m_wallMs;
    std::int64_t m_monotonicMs;
};

}  // namespace platform
