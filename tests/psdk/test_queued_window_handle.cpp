// Waiting on a queued window handle for work that may go quiet: the silence
// counts from the last piece of work run, on a clock the test turns by hand.
#include <gtest/gtest.h>

#include <chrono>

#include "psdk/psCQueuedWindowHandle.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A clock that moves one second each time the waiter asks whether it is
// done, so the wait covers minutes of its time in a few real milliseconds.
struct CHandTurnedClock {
    Clock::time_point start{};
    Clock::time_point now{};
    Clock::duration Elapsed() const { return now - start; }
    psCQueuedWindowHandle::SteadyNow Reader() {
        return [this] { return now; };
    }
};

constexpr auto kSilence = 30s;
constexpr auto kSlice = 1ms;

TEST(QueuedWindowSilence, ASilentPosterIsGivenUpThirtySecondsAfterTheStart) {
    psCQueuedWindowHandle window;
    CHandTurnedClock clock;
    auto done = [&] {
        clock.now += 1s;
        return false;
    };
    EXPECT_FALSE(window.PumpUntilSilent(done, kSilence, kSlice, clock.Reader()));
    EXPECT_GT(clock.Elapsed(), kSilence);
    EXPECT_LE(clock.Elapsed(), kSilence + 4s);
}

// Work keeps arriving for 90 s (a slow picture in small writes), then stops.
TEST(QueuedWindowSilence, TheSilenceCountsFromTheLastWorkRun) {
    psCQueuedWindowHandle window;
    CHandTurnedClock clock;
    Clock::time_point lastRun = clock.now;
    int asked = 0;
    auto done = [&] {
        clock.now += 1s;
        if (++asked % 10 == 0 && clock.Elapsed() < 90s) window.Post([&] { lastRun = clock.now; });
        return false;
    };
    EXPECT_FALSE(window.PumpUntilSilent(done, kSilence, kSlice, clock.Reader()));
    EXPECT_GT(clock.Elapsed(), 90s) << "given up while work was still arriving";
    EXPECT_GT(clock.now - lastRun, kSilence);
    EXPECT_LE(clock.now - lastRun, kSilence + 4s);
}

TEST(QueuedWindowSilence, WorkThatEndsAfterLongerThanTheSilenceIsWaitedFor) {
    psCQueuedWindowHandle window;
    CHandTurnedClock clock;
    int asked = 0;
    bool finished = false;
    auto done = [&] {
        clock.now += 1s;
        if (++asked % 10 == 0) window.Post([&] { finished = clock.Elapsed() >= 120s; });
        return finished;
    };
    EXPECT_TRUE(window.PumpUntilSilent(done, kSilence, kSlice, clock.Reader()));
    EXPECT_GE(clock.Elapsed(), 120s);
}

}  // namespace
