/*
 * Keeps the clock in force in one atomic pointer, shared by all threads.
 */
#include "platform/Clock.h"

#include <atomic>

namespace platform {

namespace {

class CSystemClock : public IClock {
public:
    std::time_t Now() const override { return std::time(nullptr); }
};

const CSystemClock g_systemClock;
std::atomic<const IClock*> g_pClock{&g_systemClock};

}  // namespace

LocalDate IClock::Today() const {
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 101 and 0 become 2001 and 1.
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

const IClock& Clock() {
    return *g_pClock.load();
}

void SetClock(const IClock* clock) {
    // Only the pointer is kept: the caller's clock must outlive its use here.
    g_pClock.store(clock ? clock : &g_systemClock);
}

}  // namespace platform
