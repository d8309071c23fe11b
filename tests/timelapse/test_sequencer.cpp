// The time-lapse schedule against a fake main window whose shots take a
// scripted number of seconds, on a clock the test moves one tick at a time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "SequencerFakes.h"

namespace {

using namespace sequencer_test;

TEST_F(Sequencer, ThreeShotsAtTenSecondsFollowTheFixedSchedule) {
    seq.OnStart(3, 10);
    ASSERT_TRUE(seq.IsRunning());
    EXPECT_EQ(view.running, std::vector<bool>{true});

    Tick();  // first tick: the first shot
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{1}));
    EXPECT_EQ(view.status, "");
    Tick();
    EXPECT_EQ(view.status, "8 secs to next shot, 2 shots remaining");
    while (Elapsed() < 9) {
        Tick();
    }
    EXPECT_EQ(view.status, "1 secs to next shot, 2 shots remaining");

    RunUntilIdle(60);
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{1, 10, 20}));
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
    // The last shot was still being handled before completion was declared.
    ASSERT_GE(view.statusLog.size(), 2u);
    EXPECT_EQ(view.statusLog[view.statusLog.size() - 2],
              "Taking the last photo in the sequence...");
    EXPECT_EQ(Elapsed(), 23);  // shot at 20 busy for 3 s, completed at the first idle tick
    EXPECT_TRUE(host.connects.empty());
}

TEST_F(Sequencer, SingleShotWaitsOneInterval) {
    seq.OnStart(1, 10);
    Tick();
    EXPECT_EQ(view.status, "9 secs to next shot, 1 shots remaining");
    RunUntilIdle(60);
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{10}));
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
}

TEST_F(Sequencer, NoShotsIsAnErrorAndNothingStarts) {
    for (int shots : {0, -3}) {
        view.errors.clear();
        seq.OnStart(shots, 10);
        EXPECT_FALSE(seq.IsRunning());
        EXPECT_EQ(view.errors,
                  std::vector<std::string>{
                      "Error|Error: you must specify at least 1 shot in the sequence"});
    }
    EXPECT_TRUE(view.running.empty());
    Tick();  // a stray tick does nothing
    EXPECT_TRUE(host.log.empty());
}

TEST_F(Sequencer, ZeroIntervalWaitsTwoIdleSecondsBetweenShots) {
    seq.OnStart(5, 0);
    RunUntilIdle(100);
    // Busy 3 s, first idle tick, then idle for two seconds before the next.
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{1, 6, 11, 16, 21}));
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
}

TEST_F(Sequencer, LongIntervalDisconnectsOnlyWhenTicked) {
    struct Case {
        bool ticked;
        std::vector<std::time_t> disconnects, connects;
    };
    const Case cases[] = {
        // Shot 1 at 1 is handled by 4; idle from 5; dropped the tick after;
        // restored 15 s before the shot at 300, and so again for the third.
        {true, {6, 305}, {285, 585}},
        {false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        now = kT0;
        FakeHost h(now);
        FakeView v;
        CTimeLapseSequencer s(h, v, clock);
        s.OnStart(3, 300);
        for (int i = 0; i < 1000 && s.IsRunning(); ++i) {
            ++now;
            s.OnTimer(c.ticked);
        }
        EXPECT_EQ(h.releases, (std::vector<std::time_t>{1, 300, 600}));
        EXPECT_EQ(h.disconnects, c.disconnects);
        EXPECT_EQ(h.connects, c.connects);
        EXPECT_TRUE(h.connected);
        EXPECT_EQ(v.status, "Time-lapse sequence completed.");
    }
}

TEST_F(Sequencer, ReconnectIsRetriedUntilTheLinkIsBack) {
    // A main window that cannot reconnect.
    struct FailingConnect : FakeHost {
        using FakeHost::FakeHost;
        void ConnectIfNeeded() override { connects.push_back(now - kT0); }
    } failing(now);
    failing.connected = false;
    CTimeLapseSequencer s(failing, view, clock);
    s.OnStart(2, 30);
    for (int i = 0; i < 40 && s.IsRunning(); ++i) {
        ++now;
        s.OnTimer(false);
    }
    // Every tick from 15 s before the second shot tries again; the due shot is
    // still counted and handed over, and without a link it takes no time.
    std::vector<std::time_t> expected;
    for (std::time_t t = 15; t <= 29; ++t) {
        expected.push_back(t);
    }
    EXPECT_EQ(failing.connects, expected);
    EXPECT_EQ(failing.releases, (std::vector<std::time_t>{1, 30}));
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
}

TEST_F(Sequencer, SlowShotReportsLateness) {
    host.durations = {15, 3};
    seq.OnStart(4, 10);
    while (Elapsed() < 14) {
        Tick();
    }
    EXPECT_EQ(view.status, "Running 4 secs late, 3 shots remaining");
    // Busy until 16, idle from 17, so the late shot goes at 18; the next
    // keeps its slot at 20.
    RunUntilIdle(100);
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{1, 18, 23, 30}));
}

TEST_F(Sequencer, StopWhileDisconnectedReconnects) {
    seq.OnStart(3, 300);
    for (int i = 0; i < 10; ++i) {
        Tick(true);
    }
    ASSERT_FALSE(host.connected);
    seq.OnStart(3, 300);  // the button now reads "Stop"
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(view.status, "Time-lapse sequence abandoned");
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.connected);
    EXPECT_EQ(host.log.back(), "connect");
}

TEST_F(Sequencer, CancelStopsAndReconnectsEvenWhenIdle) {
    seq.OnCancel();
    EXPECT_EQ(host.log, std::vector<std::string>{"connect"});
    EXPECT_TRUE(view.running.empty());

    seq.OnStart(3, 10);
    Tick();
    seq.OnCancel();
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(host.log, (std::vector<std::string>{"connect", "release", "connect"}));
}

TEST_F(Sequencer, ErrorAbandonsAndKeepsItsStatusLine) {
    seq.OnStart(3, 10);
    while (Elapsed() < 12) {
        Tick();
    }
    ASSERT_EQ(seq.ShotsTaken(), 2);
    host.log.clear();
    seq.AbandonOnError("Camera connection lost");
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 2 shots");
    EXPECT_EQ(view.errors, std::vector<std::string>{"ERROR|Camera connection lost"});
    EXPECT_EQ(host.log, std::vector<std::string>{"connect"});
    EXPECT_EQ(view.running.back(), false);

    Tick();  // a tick already queued when the timer stopped
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 2 shots");

    // The next Start clears the error state.
    seq.OnStart(1, 5);
    EXPECT_FALSE(seq.StoppedByError());
    Tick();
    EXPECT_EQ(view.status, "4 secs to next shot, 1 shots remaining");
}

TEST_F(Sequencer, ErrorReportedDuringTheReleaseKeepsItsStatusLine) {
    host.onRelease = [this] {
        if (host.releases.size() == 2) {
            seq.AbandonOnError("Unable to create folder");
        }
    };
    seq.OnStart(3, 10);
    RunUntilIdle(60);
    EXPECT_EQ(host.releases.size(), 2u);
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 2 shots");
    EXPECT_EQ(view.errors, std::vector<std::string>{"ERROR|Unable to create folder"});
}

TEST_F(Sequencer, ErrorWhileIdleShowsTheBoxOnly) {
    seq.AbandonOnError("Camera has shut down");
    EXPECT_EQ(view.errors, std::vector<std::string>{"ERROR|Camera has shut down"});
    EXPECT_TRUE(view.statusLog.empty());
    EXPECT_TRUE(view.running.empty());
    EXPECT_EQ(host.log, std::vector<std::string>{"connect"});
}

}  // namespace
