// Wall-clock time and the local date, injectable so tests control time.
#pragma once

#include <ctime>
#include <functional>

namespace platform {

struct LocalDate {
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
    virtual LocalDate Today() const;
};

// The clock in force: the system clock unless a test set another.
const IClock& Clock();
void SetClock(const IClock* clock);  // nullptr restores the system clock

// A clock that stands still until told to move.
class CManualClock : public IClock {
public:
    explicit CManualClock(std::time_t now) : m_now(now) {}
    std::time_t Now() const override { return m_now; }
    void Set(std::time_t now) { m_now = now; }
    void Advance(std::time_t seconds) { m_now += seconds; }

private:
    std::time_t m_now;
};

}  // namespace platform
