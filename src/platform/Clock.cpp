#include "platform/Clock.h"

#include <time.h>

#include <atomic>

namespace platform {

namespace {

std::int64_t Milliseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::int64_t BootTimeMs() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return Milliseconds(t);
}

std::int64_t RealTimeMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Milliseconds(t);
}

// Floor division: a wall clock before 1970 still rounds down.
std::time_t WholeSeconds(std::int64_t ms) {
    return std::time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

const CSystemClock g_systemClock;
std::atomic<const IClock*> g_pClock{&g_systemClock};

}  // namespace

CLocalDate IClock::Today() const {
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    return CLocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::time_t CSystemClock::Now() const {
    return std::time(nullptr);
}

std::int64_t CSystemClock::MonotonicMs() const {
    return BootTimeMs();
}

std::int64_t CSystemClock::WallMinusMonotonicMs() const {
    // Read as a pair, the monotonic clock around the wall clock, so a read
    // between two ticks does not look like a jump.
    const std::int64_t before = BootTimeMs();
    const std::int64_t wall = RealTimeMs();
    const std::int64_t after = BootTimeMs();
    return wall - (before + (after - before) / 2);
}

std::time_t CManualClock::Now() const {
    return WholeSeconds(m_wallMs);
}

const IClock& SystemClock() {
    return g_systemClock;
}

const IClock& Clock() {
    return *g_pClock.load();
}

void SetClock(const IClock* clock) {
    // Only the pointer is kept: the caller's clock must outlive its use here.
    g_pClock.store(clock ? clock : &g_systemClock);
}

}  // namespace platform
