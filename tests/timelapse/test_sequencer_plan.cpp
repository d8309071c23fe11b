// The plan check once a sequence runs: checked again when its first shot has
// saved its pictures, a problem only that check finds is said once, and held
// on the status line in place of the countdown for a while.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "SequencerFakes.h"

namespace {

using namespace sequencer_test;

constexpr long long kMB = 1024 * 1024;

class SequencerPlan : public Sequencer {
protected:
    SequencerPlan() {
        reportShots = true;
        // The camera as a front end sees it: typical values until the first
        // shot is saved, then that shot's time and size.
        seq.SetPlanInput([this](int shots, int interval) {
            CPlanInput input;
            input.nShots = shots;
            input.nInterval = interval;
            input.nModel = 2;
            input.strModelName = "PowerShot G2";
            input.nDiskFreeBytes = 20 * kMB;
            input.nPictureBytes = reported > 0 ? measuredBytes : 2 * kMB;
            input.bPictureTypical = reported == 0;
            input.dShotSecs = reported > 0 ? double(host.durations[0]) : -1;
            asked.push_back(std::to_string(shots) + "x" + std::to_string(interval));
            return input;
        });
    }

    long long measuredBytes = 2 * kMB;
    std::vector<std::string> asked;
};

TEST_F(SequencerPlan, AFirstShotSlowerThanTypicalSaysOnceThatTheSequenceWillRunLate) {
    host.durations = {9};  // the typical G2 shot takes 6 s: 10 s would be enough
    seq.OnStart(5, 10);
    EXPECT_EQ(asked, std::vector<std::string>{"5x10"});
    RunUntilIdle(11);  // the first shot is saved at 10, the second is due at 12
    const std::string late =
        "The interval is too short: a shot takes about 9 secs (as measured), so the shortest "
        "interval that can be kept is 11 secs; the sequence will run 1 secs late per shot, 4 "
        "secs by the last.";
    EXPECT_EQ(view.planWarnings, std::vector<std::string>{late});
    EXPECT_EQ(asked, (std::vector<std::string>{"5x10", "5x10"}));
    // The warning stands on the status line instead of the countdown, then
    // the countdown is back.
    EXPECT_EQ(view.status, late);
    while (Elapsed() < 19) Tick();
    EXPECT_EQ(view.status, late);
    RunUntilIdle(60);
    EXPECT_EQ(host.releases.size(), 5u);
    EXPECT_EQ(view.planWarnings.size(), 1u) << "said once, not at every shot";
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
    bool countdownAfter = false;
    for (const std::string& line : view.statusLog)
        countdownAfter = countdownAfter || line.find("secs late") != std::string::npos ||
                         line.find("secs to next shot") != std::string::npos;
    EXPECT_TRUE(countdownAfter);
}

TEST_F(SequencerPlan, OnlyAProblemTheCheckBeforeStartDidNotHaveIsSaid) {
    struct Case {
        const char* name;
        std::time_t shotSecs;
        int interval;
        long long bytes;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"as planned", 3, 10, 2 * kMB, {}},
        {"late before Start, and still late", 9, 3, 2 * kMB, {}},
        {"pictures larger than typical: the other 4 do not fit",
         3,
         10,
         6 * kMB,
         {"The pictures will not fit on the disk: 4 shots of about 6.0 MB need 24.0 MB, 20.0 MB "
          "free."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = FakeView{};
        host.durations = {c.shotSecs};
        measuredBytes = c.bytes;
        seq.OnStart(5, c.interval);
        RunUntilIdle(200);
        EXPECT_EQ(host.releases.size(), 5u);
        EXPECT_EQ(view.planWarnings, c.said);
        host.releases.clear();
        reported = 0;
    }
}

TEST_F(SequencerPlan, TheCheckWaitsForAShotThatSavedItsPictures) {
    host.durations = {9};
    reportShots = false;
    seq.OnStart(4, 10);
    while (Elapsed() < 10) Tick();
    seq.ShotEnded("USB connection to camera lost.");  // the first shot saved nothing
    Tick();
    EXPECT_TRUE(view.planWarnings.empty());
    EXPECT_EQ(asked.size(), 1u);
    reportShots = true;
    reported = host.releases.size();
    RunUntilIdle(60);
    EXPECT_EQ(view.planWarnings.size(), 1u);
}

// A resumed sequence had no check before its start: the check of the shots
// left is said as it resumes; the lateness adds up from its own first shot.
TEST_F(SequencerPlan, AResumedSequenceSaysItsPlanAsItStarts) {
    CResumePlan plan;
    plan.schedule = {kT0 - 40, 10, 4};
    plan.nNextShot = 6;  // four shots left
    plan.nShotsTaken = 6;
    seq.Resume(plan);
    EXPECT_EQ(asked, std::vector<std::string>{"4x4"});
    EXPECT_EQ(view.planWarnings,
              std::vector<std::string>{
                  "The interval is too short: a shot takes about 6 secs (typical of the PowerShot "
                  "G2), so the shortest interval that can be kept is 8 secs; the sequence will run "
                  "4 secs late per shot, 12 secs by the last."});
    Tick();
    EXPECT_EQ(host.releases, std::vector<std::time_t>{1}) << "shot 7, due at 0";
}

}  // namespace
