/*
 * Checks clocks with two faces, a wall time that can be set and a monotonic count that settings
 * leave alone, and the watch that reports a setting of the wall clock but not time passing. Manual
 * clocks give exact figures, while the system clock and the skipping clock run on real time and
 * are compared within tolerances. A watch is built on a clock, the clock is moved, and Look() then
 * tells how far the wall was set since the watch last took its bearings.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "platform/CSkipAheadClock.h"
#include "platform/CWallClockWatch.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

constexpr std::time_t kJan2026 = 1767225600;  // 2026-01-01 00:00:00 UTC

TEST(ManualClock, TimePassingMovesBothFacesAndAJumpOnlyTheWall) {
    CManualClock clock(kJan2026);
    const std::int64_t mono = clock.MonotonicMs();
    clock.AdvanceMs(1500);
    // Now() drops the half second but the clock keeps it, which is why ten more seconds make 11.5
    // on the monotonic face.
    EXPECT_EQ(clock.Now(), kJan2026 + 1);
    EXPECT_EQ(clock.MonotonicMs(), mono + 1500);
    clock.Advance(10);
    EXPECT_EQ(clock.Now(), kJan2026 + 11);  // 11.5 s: whole seconds, rounded down
    EXPECT_EQ(clock.MonotonicMs(), mono + 11500);

    clock.JumpWall(30 * 86400);
    EXPECT_EQ(clock.Now(), kJan2026 + 11 + 30 * 86400);
    EXPECT_EQ(clock.MonotonicMs(), mono + 11500);
    clock.SetWall(kJan2026 - 3600);
    EXPECT_EQ(clock.Now(), kJan2026 - 3600);
    EXPECT_EQ(clock.MonotonicMs(), mono + 11500);
    EXPECT_EQ(clock.MonotonicSecs(), (mono + 11500) / 1000);
}

TEST(ManualClock, AWallClockBefore1970RoundsDown) {
    CManualClock clock(0);
    // One millisecond before 1970 belongs to second -1; plain integer division would round towards
    // zero and give 0.
    clock.AdvanceMs(-1);
    EXPECT_EQ(clock.Now(), -1);
}

TEST(SystemClock, MonotonicNeverGoesBackAndTheFacesKeepTheirDistance) {
    const IClock& clock = SystemClock();
    std::int64_t last = clock.MonotonicMs();
    const std::int64_t offset = clock.WallMinusMonotonicMs();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clock.MonotonicMs();
        // Equal readings are allowed, since many reads fall within the same millisecond.
        ASSERT_GE(now, last);
        last = now;
    }
    // Nobody sets this machine's clock while the test runs; the reads are
    // paired, so a loaded machine does not move the difference.
    EXPECT_NEAR(double(clock.WallMinusMonotonicMs()), double(offset), 1000.0);
    // Adding the monotonic time back to the difference must give the wall time; the 2 seconds
    // cover the rounding to whole seconds and the time between the reads.
    EXPECT_NEAR(double(clock.WallMinusMonotonicMs()) / 1000.0 + double(clock.MonotonicSecs()),
                double(clock.Now()), 2.0);
}

struct JumpCase {
    const char* name;
    std::int64_t jumpMs;    // how far the wall clock is set
    std::int64_t reported;  // what the watch says
};

class WallClockWatch : public ::testing::TestWithParam<JumpCase> {};

// The second that passes after the jump must not show in the result: 30 days forward is reported
// as exactly 30 days. The jump is divided by 1000 because JumpWall takes seconds, so cases need
// whole seconds. 2000 ms is still tolerated and 3000 ms is reported in full, not just the part
// above the tolerance.
TEST_P(WallClockWatch, ReportsAJumpOnceAndTimePassingNever) {
    const JumpCase& c = GetParam();
    CManualClock clock(kJan2026);
    CWallClockWatch watch(clock);
    clock.Advance(3600);  // an hour passes: no jump
    EXPECT_EQ(watch.Look(), 0);
    clock.SetWall(clock.Now());  // set to what it shows: no jump
    EXPECT_EQ(watch.Look(), 0);
    clock.JumpWall(c.jumpMs / 1000);
    clock.Advance(1);
    EXPECT_EQ(watch.Look(), c.reported) << c.name;
    clock.Advance(60);
    EXPECT_EQ(watch.Look(), 0) << c.name << ": reported once";
}

INSTANTIATE_TEST_SUITE_P(Jumps, WallClockWatch,
                         ::testing::Values(JumpCase{"forward 30 days", 30LL * 86400 * 1000,
                                                    30LL * 86400 * 1000},
                                           JumpCase{"back 1 hour", -3600 * 1000, -3600 * 1000},
                                           JumpCase{"forward 1 hour", 3600 * 1000, 3600 * 1000},
                                           JumpCase{"a second of slew", 1000, 0},
                                           JumpCase{"two seconds: the tolerance", 2000, 0},
                                           JumpCase{"three seconds", 3000, 3000}),
                         [](const ::testing::TestParamInfo<JumpCase>& param) {
                             // Test names may hold only letters and digits here and must be
                             // unique, so the text is cut at a colon or bracket and its spaces are
                             // dropped: "two seconds: the tolerance" becomes twoseconds. Two cases
                             // that differ only after the colon would clash.
                             std::string name;
                             for (const char* p = param.param.name; *p && *p != ':' && *p != '(';
                                  ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The wall gains 100 seconds in all, far above the tolerance, yet each look sees only one. The
// watch must therefore take its new bearings at every look, even when it reports 0.
TEST(WallClockWatch, SlowSlewNeverAddsUpToAJump) {
    CManualClock clock(kJan2026);
    CWallClockWatch watch(clock);
    for (int i = 0; i < 100; ++i) {
        clock.Advance(60);
        clock.SetWall(clock.Now() + 1);  // a second ahead every minute
        EXPECT_EQ(watch.Look(), 0) << i;
    }
}

TEST(WallClockWatch, ResetForgetsAJumpNotYetSeen) {
    CManualClock clock(kJan2026);
    CWallClockWatch watch(clock);
    clock.JumpWall(-3600);
    // Reset takes the wall as it now stands for the new starting point, so the hour set back
    // before it is no longer reported.
    watch.Reset();
    EXPECT_EQ(watch.Look(), 0);
}

TEST(SkipAheadClock, SkippedTimeMovesBothFacesAndASettingOnlyTheWall) {
    CSkipAheadClock clock;
    CWallClockWatch watch(clock);
    const std::int64_t mono = clock.MonotonicMs();
    const std::time_t wall = clock.Now();
    clock.Skip(3600 * 1000);
    // The machine's own time passes too, a little: within a minute of it.
    EXPECT_NEAR(double(clock.MonotonicMs() - mono), 3600e3, 60e3);
    EXPECT_NEAR(double(clock.Now() - wall), 3600, 60);
    EXPECT_EQ(watch.Look(), 0) << "skipped time is time passing, no jump";
    clock.SetWallBy(-86400);
    EXPECT_NEAR(double(clock.Now() - wall), 3600 - 86400, 60);
    EXPECT_NEAR(double(clock.MonotonicMs() - mono), 3600e3, 60e3);
    // The monotonic readings above need a minute's margin for a slow machine; here a second will
    // do, because time passing moves both faces and leaves their difference alone.
    EXPECT_NEAR(double(watch.Look()), -86400e3, 1000);
}

}  // namespace
