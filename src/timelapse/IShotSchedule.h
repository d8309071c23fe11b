// What the sequencer asks of a schedule: when the next shot is due. The
// sequencer counts the shots whose time has come (taken or missed) and asks
// for the due time of the next one whenever that count moves, and again
// after the wall clock jumped.
//
// Due times are seconds on the monotonic clock (IClock::MonotonicSecs), so
// an interval is kept whatever the wall clock does. A schedule tied to the
// time of day (shooting windows, sun times) plans on the wall clock and
// hands the sequencer MonotonicOf(its wall time).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/Clock.h"

struct CDueShot {
    bool bDue = false;      // false: no shot is left, the sequence is complete
    std::int64_t tDue = 0;  // monotonic seconds
};

class IShotSchedule {
public:
    virtual ~IShotSchedule() = default;
    // Shot `shot` (counting from 0), as things stand on `clock`.
    virtual CDueShot Due(int shot, const platform::IClock& clock) = 0;
    // Shots left from `shot` on, for the status line; kOpenEnded for a
    // schedule without an end.
    virtual int ShotsLeft(int shot) const = 0;
    // The wall clock was set by `jumpSecs` (negative: back). A schedule by
    // the time of day makes its plan again from the new wall time here; the
    // sequencer then asks for the next shot's due time again.
    virtual void WallClockJumped(std::int64_t jumpSecs, const platform::IClock& clock) {
        (void)jumpSecs;
        (void)clock;
    }

    static constexpr int kOpenEnded = -1;
};

// The monotonic second at which the wall clock of `clock` shows `wall`, as
// the clock stands now (a later jump moves it).
inline std::int64_t MonotonicOf(std::time_t wall, const platform::IClock& clock) {
    return std::int64_t(wall) - std::int64_t(clock.Now()) + clock.MonotonicSecs();
}
