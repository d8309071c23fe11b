/*
 * Checks three services that the whole process shares: the current clock, the sink for debug text
 * and the paths derived from the running executable. The clock test puts its own clock in place
 * with SetClock and takes it out again before it ends, because that clock lives on the test's
 * stack. The debug tests nest captures, which must be undone in reverse order, and then write with
 * no capture in place. The path test relies on the name and folder of the test binary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/ProgramPaths.h"

using namespace platform;

namespace {

TEST(Clock, AManualClockStandsInAndTodayIsItsLocalDate) {
    // Today() answers in local time, so the zone is fixed; otherwise midnight UTC would still be 3
    // July in zones to the west.
    setenv("TZ", "UTC", 1);
    tzset();
    CManualClock clock(994204800);  // 2001-07-04 00:00:00 UTC
    SetClock(&clock);
    EXPECT_EQ(Clock().Now(), 994204800);
    CLocalDate today = Clock().Today();
    EXPECT_EQ(today.nYear, 2001);
    EXPECT_EQ(today.nMonth, 7);
    EXPECT_EQ(today.nDay, 4);
    // 28 days after 4 July is 1 August, so one second less must still give 31 July.
    clock.Advance(86400 * 28 - 1);  // one second before 1 August
    today = Clock().Today();
    EXPECT_EQ(today.nMonth, 7);
    EXPECT_EQ(today.nDay, 31);
    // A null pointer brings the system clock back; the 5 seconds allow for the time between the
    // two reads.
    SetClock(nullptr);
    EXPECT_NEAR(static_cast<double>(Clock().Now()), static_cast<double>(std::time(nullptr)), 5);
}

TEST(DebugOutput, ACaptureCollectsAndRestoresThePreviousSink) {
    CDebugCapture outer;
    OutputDebugString("one\n");
    {
        CDebugCapture inner;
        OutputDebugString("two\n");
        // Writing from a second thread shows that the sink is not kept per thread; the join makes
        // sure the text has arrived before it is compared.
        std::thread([] { OutputDebugString("three\n"); }).join();
        EXPECT_EQ(inner.Text(), "two\nthree\n");
    }
    OutputDebugString("four\n");
    OutputDebugString(nullptr);
    EXPECT_EQ(outer.Text(), "one\nfour\n");
}

TEST(DebugOutput, WithoutASinkTextGoesToStderr) {
    ::testing::internal::CaptureStderr();
    OutputDebugString("\npsError [x]\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\npsError [x]\n");
}

TEST(ProgramPaths, DataLivesBesideTheExecutableFolder) {
    const std::string exe = ExecutablePath();
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_tests");
    const std::string folder = ExecutableFolder();
    EXPECT_EQ(exe, folder + "/platform_tests");
    // For an executable /x/bin/platform_tests the folder is /x/bin, the parent /x and the data
    // folder /x/share/shotlinker.
    const std::string parent = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(DataFolder(), parent + "/share/shotlinker");
}

}  // namespace
