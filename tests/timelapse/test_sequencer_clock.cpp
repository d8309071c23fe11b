// The sequencer against a wall clock that jumps: intervals and waits keep
// to the monotonic clock, the record keeps wall-clock times and says each
// jump once. Also the seam for schedules of the caller's: an open-ended
// one, one tied to the time of day that plans again after a jump, and an
// error policy that never abandons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SequencerFakes.h"
#include "timelapse/SequenceRecordText.h"

namespace {

using namespace sequencer_test;
using Lines = std::vector<std::string>;
using Times = std::vector<std::time_t>;

constexpr std::time_t kDay = 86400;

class SequencerClock : public Sequencer {
protected:
    SequencerClock() {
        seq.SetRecord(&record);
        reportShots = true;
    }
    size_t Count(const std::string& prefix) const {
        return size_t(std::count_if(record.lines.begin(), record.lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    FakeRecord record;
};

struct JumpCase {
    const char* name;
    std::time_t jump;
};

class SequencerJump : public SequencerClock, public ::testing::WithParamInterface<JumpCase> {};

// 10 shots 20 s apart; the wall clock is set after the third. The
// remaining 7 go on their schedule (not 7 in 7 seconds after a jump
// forward, not an hour late after one back), the record says the jump
// once, and the shots after it carry the new wall-clock times.
TEST_P(SequencerJump, TheScheduleKeepsToTheMonotonicClock) {
    const std::time_t jump = GetParam().jump;
    seq.OnStart(10, 20);
    while (host.releases.size() < 3) Tick();
    while (Elapsed() < 45) Tick();
    clock.wallSet = jump;
    RunUntilIdle(1000);
    EXPECT_EQ(host.releases, (Times{1, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
    EXPECT_EQ(Elapsed(), 183) << "completed when it would have without the jump";
    EXPECT_EQ(Count("clock "), 1u);
    EXPECT_NE(
        std::find(record.lines.begin(), record.lines.end(),
                  "clock at " + std::to_string(46 + jump) + " set by " + std::to_string(jump)),
        record.lines.end());
    ASSERT_EQ(record.shots.size(), 10u);
    EXPECT_EQ(record.shots[2].tDue - kT0, 40);
    EXPECT_EQ(record.shots[2].tReleased - kT0, 40);
    EXPECT_EQ(record.shots[3].tDue - kT0, 60 + jump);
    EXPECT_EQ(record.shots[3].tReleased - kT0, 60 + jump);
    EXPECT_EQ(record.shots[9].tSaved - kT0, 183 + jump);
    EXPECT_EQ(record.lines.back(), "end at " + std::to_string(183 + jump) + " completed");
    for (const CRecordedShot& shot : record.shots) EXPECT_EQ(shot.strOutcome, "saved");
}

TEST_P(SequencerJump, AJumpWhileTheCameraReconnectsNeitherBurstsNorStalls) {
    const std::time_t jump = GetParam().jump;
    FlakyHost flaky(now);
    CTimeLapseSequencer s(flaky, view, clock);
    s.SetRecord(&record);
    s.SetKeepGoing(CKeepGoing{true, 60});
    s.OnStart(6, 10);
    for (int i = 0; i < 5; ++i, ++now) s.OnTimer(false);
    flaky.connected = false;
    flaky.backAt = kT0 + 25;
    s.AbandonOnError("USB connection to camera lost.");
    clock.wallSet = jump;  // the clock is set while it reconnects
    for (int i = 0; i < 200 && s.IsRunning(); ++i, ++now) s.OnTimer(false);
    EXPECT_EQ(flaky.releases, (Times{1, 30, 40, 50}));
    EXPECT_EQ(Count("clock "), 1u);
    ASSERT_EQ(record.shots.size(), 6u);
    EXPECT_EQ(record.shots[1].tDue - kT0, 10 + jump);
    EXPECT_EQ(record.shots[1].strOutcome, "missed: USB connection to camera lost.");
    EXPECT_EQ(record.shots[2].strOutcome, "missed: USB connection to camera lost.");
}

INSTANTIATE_TEST_SUITE_P(Jumps, SequencerJump,
                         ::testing::Values(JumpCase{"Forward30Days", 30 * kDay},
                                           JumpCase{"BackOneHour", -3600}),
                         [](const ::testing::TestParamInfo<JumpCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(SequencerClock, EachJumpIsWrittenOnceAndDriftIsNone) {
    seq.OnStart(3, 100);
    Tick();
    clock.wallSet = 2;  // two seconds of correction: no jump
    Tick();
    clock.wallSet = 3602;
    Tick();
    Tick();
    clock.wallSet = 2;
    Tick();
    Lines events;
    for (const std::string& line : record.lines)
        if (line.rfind("start", 0) == 0 || line.rfind("clock", 0) == 0) events.push_back(line);
    EXPECT_EQ(events,
              (Lines{"start 3x100 at 0", "clock at 3605 set by 3600", "clock at 7 set by -3600"}));
}

TEST_F(SequencerClock, AResumedSequenceRunsOnTheMonotonicClockToo) {
    CRecordedSequence recorded;
    recorded.schedule = {kT0 - 40, 10, 20};
    CRecordedShot first;
    first.nShot = 1;
    first.tDue = kT0 - 40;
    first.tReleased = kT0 - 39;
    first.tSaved = kT0 - 36;
    first.files = {"IMG_1.jpg"};
    first.strOutcome = "saved";
    recorded.shots = {first};
    seq.Resume(PlanResume(recorded, now));
    Tick();
    clock.wallSet = -3600;
    RunUntilIdle(1000);
    // Shot 2 (due at -20) passed while nothing ran; shot 3 is due now.
    EXPECT_EQ(host.releases, (Times{1, 20, 40, 60, 80, 100, 120, 140}));
    EXPECT_EQ(Count("clock "), 1u);
}

// Every 30 s without an end, stopped by its owner with its own end line.
class EveryThirtySecs : public IShotSchedule {
public:
    explicit EveryThirtySecs(std::int64_t start) : m_start(start) {}
    CDueShot Due(int shot, const platform::IClock&) override {
        return CDueShot{true, m_start + 30 * std::int64_t(shot)};
    }
    int ShotsLeft(int) const override { return kOpenEnded; }

private:
    std::int64_t m_start;
};

TEST_F(SequencerClock, AnOpenEndedScheduleRunsUntilItIsStopped) {
    EveryThirtySecs schedule(clock.MonotonicSecs() + 30);
    seq.Run(schedule);
    EXPECT_TRUE(record.lines.empty()) << "the owner of the schedule writes its own start";
    Tick();
    EXPECT_EQ(view.status, "29 secs to next shot");
    for (int i = 0; i < 30 * 100 - 1; ++i) Tick();
    EXPECT_TRUE(seq.IsRunning());
    EXPECT_EQ(host.releases.size(), 100u);
    EXPECT_EQ(host.releases[99], 3000);
    EXPECT_EQ(seq.ShotsDue(), 100);
    ASSERT_EQ(record.shots.size(), 99u) << "the last is on its way";
    EXPECT_EQ(record.shots[98].nShot, 99);
    seq.Stop("stopped: SIGTERM");
    EXPECT_FALSE(seq.IsRunning());
    for (int i = 0; i < 3; ++i) Tick();  // the last shot is written first, then the end
    EXPECT_EQ(record.lines.back(), "end at 3003 stopped: SIGTERM");
    EXPECT_EQ(record.shots.size(), 100u);
}

// A schedule by the time of day, as a station's windows are: a shot on
// every full minute of the wall clock. It plans on the wall clock and
// plans again when the clock is set.
class OnTheMinute : public IShotSchedule {
public:
    CDueShot Due(int shot, const platform::IClock& clock) override {
        if (shot != m_nPlannedFor) {
            // The minute after the last one planned, or after now if that passed.
            const std::time_t from = std::max(m_tLastWall + 60, clock.Now() + 1);
            m_tLastWall = (from + 59) / 60 * 60;
            m_nPlannedFor = shot;
        }
        return CDueShot{true, MonotonicOf(m_tLastWall, clock)};
    }
    int ShotsLeft(int) const override { return kOpenEnded; }
    void WallClockJumped(std::int64_t, const platform::IClock& clock) override {
        ++jumps;
        // The minutes between the old time and the new one are not shot:
        // the plan starts again from the new wall time.
        m_tLastWall = (clock.Now() + 59) / 60 * 60;
    }
    int jumps = 0;

private:
    int m_nPlannedFor = -1;
    std::time_t m_tLastWall = 0;
};

TEST_P(SequencerJump, AScheduleByTheTimeOfDayPlansAgainAfterAJumpAndNeverBursts) {
    // Off the minute, so the new time's minutes are not the old ones.
    const std::time_t jump = GetParam().jump + 17;
    now = kT0 - kT0 % 60 + 600;  // on a full minute
    const std::time_t t0 = now;
    OnTheMinute schedule;
    seq.Run(schedule);
    while (now - t0 < 200) Tick();
    clock.wallSet = jump;
    while (now - t0 < 600) Tick();
    EXPECT_EQ(schedule.jumps, 1);
    EXPECT_EQ(Count("clock "), 1u);
    // Every shot on a full minute of the wall clock in force, the one
    // after the jump on the new time's; never two close together.
    ASSERT_GE(record.shots.size(), 8u);
    for (const CRecordedShot& shot : record.shots) {
        EXPECT_EQ(shot.tReleased % 60, 0) << shot.nShot;
        EXPECT_EQ(shot.tDue, shot.tReleased) << shot.nShot;
    }
    for (size_t i = 1; i < host.releases.size(); ++i)
        EXPECT_GE(host.releases[i] - host.releases[i - 1], 43) << i;
    // 600 s: ten minutes, give or take the one the jump moved.
    EXPECT_GE(host.releases.size(), 9u);
    EXPECT_LE(host.releases.size(), 11u);
}

TEST_F(SequencerClock, AStationPolicyNeverAbandonsAndBacksOffUpToItsLimit) {
    FlakyHost away(now);
    CTimeLapseSequencer s(away, view, clock);
    s.SetRecord(&record);
    s.SetKeepGoing(CKeepGoing::AlwaysRetry(8));
    EveryThirtySecs schedule(clock.MonotonicSecs() + 1);
    s.Run(schedule);
    for (int i = 0; i < 3; ++i, ++now) s.OnTimer(false);
    away.connected = false;
    away.backAt = kT0 + kDay;
    s.AbandonOnError("USB connection to camera lost.");
    const size_t before = away.connects.size();
    for (int i = 0; i < kDay + 100; ++i, ++now) s.OnTimer(false);
    EXPECT_TRUE(s.IsRunning());
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    // Tries at 1, 2, 4 and then every 8 s after the error: about a day / 8 s.
    const Times tries(away.connects.begin() + long(before), away.connects.end());
    ASSERT_GE(tries.size(), 4u);
    EXPECT_EQ(tries[1] - tries[0], 1);
    EXPECT_EQ(tries[2] - tries[1], 2);
    EXPECT_EQ(tries[3] - tries[2], 4);
    EXPECT_EQ(tries[4] - tries[3], 8);
    EXPECT_EQ(tries.back() - tries[tries.size() - 2], 8);
    EXPECT_NEAR(double(tries.size()), double(kDay) / 8, 10);
    // Every shot due while away is missed with the reason; shooting goes on.
    size_t missed = 0;
    for (const CRecordedShot& shot : record.shots)
        missed += shot.strOutcome == "missed: USB connection to camera lost." ? 1 : 0;
    EXPECT_NEAR(double(missed), double(kDay) / 30, 2);
    EXPECT_GE(away.releases.back(), kDay);
    EXPECT_EQ(view.status.find("Reconnecting"), std::string::npos) << view.status;
}

}  // namespace
