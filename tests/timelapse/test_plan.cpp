// The checks before a sequence starts (interval, disk, card) and where an
// interrupted one goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CCommaDecimalLocale.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/PlanResume.h"

namespace {

constexpr long long kMB = 1024 * 1024;

// Leaves the disk, card and picture sizes at their defaults, so a test sets just the ones it is
// about. A negative measured time means that no shot has been measured yet, and the model then
// decides the typical time.
CPlanInput Plan(int shots, int interval, double measured, int model = 2) {
    CPlanInput input;
    input.nShots = shots;
    input.nInterval = interval;
    input.dShotSecs = measured;
    input.nModel = model;
    input.strModelName = model == 2 ? "PowerShot G2" : "";
    return input;
}

TEST(PlanCheck, TheShortestIntervalIsTheShotTimeAndTwoIdleSeconds) {
    struct Case {
        CPlanInput input;
        int shortest, latePerShot, lateAtLast;
        const char* warning;  // "" for none
    };
    // The shot time is rounded up to whole seconds, two are added, and the lateness is the
    // shortfall against that sum. With 3.2 s and an interval of 4: 4 + 2 = 6, so 2 s late per
    // shot, and the 9 gaps between 10 shots make 18. Two shots have one gap, so both figures are 8
    // and the text gives the lateness once.
    const Case cases[] = {
        // Measured 3.2 s: 4 s a shot, 6 s between releases.
        {Plan(10, 6, 3.2), 6, 0, 0, ""},
        {Plan(10, 4, 3.2), 6, 2, 18,
         "The interval is too short: a shot takes about 4 secs (as measured), so the shortest "
         "interval that can be kept is 6 secs; the sequence will run 2 secs late per shot, 18 "
         "secs by the last."},
        // A shot measured at 0 whole seconds took part of one.
        {Plan(10, 2, 0), 3, 1, 9, nullptr},
        // Before the first shot the model's typical time stands in.
        {Plan(2, 0, -1), 8, 8, 8,
         "The interval is too short: a shot takes about 6 secs (typical of the PowerShot G2), so "
         "the shortest interval that can be kept is 8 secs; the sequence will run 8 secs late "
         "per shot."},
        {Plan(5, 6, -1, 1), 7, 1, 4, nullptr},
        // A time known otherwise than by measuring says what it rests on.
        {[] {
             CPlanInput input = Plan(10, 2, 1.8);
             input.strShotSource = "from the simulated camera's settings";
             return input;
         }(),
         4, 2, 18,
         "The interval is too short: a shot takes about 2 secs (from the simulated camera's "
         "settings), so the shortest interval that can be kept is 4 secs; the sequence will run "
         "2 secs late per shot, 18 secs by the last."},
        // A single shot has no next one to be late for.
        {Plan(1, 0, 10), 12, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.nShots << " x " << c.input.nInterval);
        const CPlanCheck check = CheckTimeLapsePlan(c.input);
        EXPECT_EQ(check.nShortestInterval, c.shortest);
        EXPECT_EQ(check.nLatePerShot, c.latePerShot);
        EXPECT_EQ(check.nLateAtLast, c.lateAtLast);
        // A null warning leaves the wording unchecked, unlike the empty string, which requires
        // that there be no warning at all.
        if (c.warning == nullptr) continue;
        if (*c.warning == '\0') {
            EXPECT_TRUE(check.warnings.empty());
        } else {
            EXPECT_EQ(check.warnings, std::vector<std::string>{c.warning});
        }
    }
}

// The need is shots times picture size, 100 x 2 MB = 200 MB, held against each free size
// separately, so one store can fail while the other passes.
TEST(PlanCheck, PicturesThatDoNotFitAreSaidForTheDiskAndTheCard) {
    CPlanInput input = Plan(100, 30, 4);
    input.nPictureBytes = 2 * kMB;
    input.nDiskFreeBytes = 150 * kMB;
    CPlanCheck check = CheckTimeLapsePlan(input);
    EXPECT_EQ(check.nBytesNeeded, 200 * kMB);
    EXPECT_TRUE(check.bDiskTooSmall);
    EXPECT_FALSE(check.bCardTooSmall);
    EXPECT_EQ(check.warnings,
              std::vector<std::string>{"The pictures will not fit on the disk: 100 shots of about "
                                       "2.0 MB need 200.0 MB, 150.0 MB free."});

    // Shots the user keeps on the card must all fit there.
    input.nDiskFreeBytes = 4096 * kMB;
    input.nCardFreeBytes = 64 * kMB;
    input.bCardKeepsShots = true;
    check = CheckTimeLapsePlan(input);
    EXPECT_FALSE(check.bDiskTooSmall);
    EXPECT_EQ(check.warnings, std::vector<std::string>{
                                  "The pictures will not fit on the camera's card: 100 shots of "
                                  "about 2.0 MB need 200.0 MB, 64.0 MB free."});

    // Exactly full fits; unknown sizes say nothing.
    input.nCardFreeBytes = 200 * kMB;
    EXPECT_TRUE(CheckTimeLapsePlan(input).warnings.empty());
    // A negative picture size means unknown, and it wins over a disk with 0 bytes free: without a
    // size there is no need to compare.
    input.nPictureBytes = -1;
    input.nDiskFreeBytes = 0;
    EXPECT_TRUE(CheckTimeLapsePlan(input).warnings.empty());
}

// The window's toolkit puts the C library's numeric locale on the user's;
// the sizes in a warning keep their point.
TEST(PlanCheck, SizesHaveAPointWhateverTheNumericLocale) {
    // Must outlive both checks below, as the warnings are formatted while it is in force. The test
    // is skipped where it could not take effect.
    CCommaDecimalLocale german;
    if (!german.Active()) GTEST_SKIP() << german.Why();
    CPlanInput input = Plan(100, 30, 4);
    // Multiplied before dividing, since 3 / 2 in integers would give 1. The 1.5 MB puts a fraction
    // in the text, where a decimal comma would show.
    input.nPictureBytes = 3 * kMB / 2;
    input.nDiskFreeBytes = 10 * 1024 * kMB;
    input.nCardFreeBytes = 64 * kMB;
    input.bCardKeepsShots = true;
    EXPECT_EQ(CheckTimeLapsePlan(input).warnings,
              std::vector<std::string>{"The pictures will not fit on the camera's card: 100 shots "
                                       "of about 1.5 MB need 150.0 MB, 64.0 MB free."});
    // 110 MB x 100 = 11000 MB, and 11000 / 1024 = 10.74, so both totals are now given in GB with
    // two decimals. The card's free size becomes unknown, which leaves the disk warning alone.
    input.nPictureBytes = 110 * kMB;
    input.nCardFreeBytes = -1;
    EXPECT_EQ(CheckTimeLapsePlan(input).warnings,
              std::vector<std::string>{"The pictures will not fit on the disk: 100 shots of about "
                                       "110.0 MB need 10.74 GB, 10.00 GB free."});
}

TEST(PlanCheck, ACardThatShotsLeaveOnceSavedNeedOnlyHoldTheShotOnItsWay) {
    CPlanInput input = Plan(100, 30, 4);
    input.nPictureBytes = 2 * kMB;
    input.bPictureTypical = true;
    input.nCardFreeBytes = 64 * kMB;  // 100 shots would not fit, one does
    input.bCardKeepsShots = false;
    EXPECT_TRUE(CheckTimeLapsePlan(input).warnings.empty());

    // Less than one 2 MB picture, so even a card emptied after each save is too small. The typical
    // flag adds "(typical)" to the size.
    input.nCardFreeBytes = kMB;
    CPlanCheck check = CheckTimeLapsePlan(input);
    EXPECT_TRUE(check.bCardTooSmall);
    EXPECT_EQ(check.warnings,
              std::vector<std::string>{"The pictures will not fit on the camera's card: a shot of "
                                       "about 2.0 MB (typical) needs room there until it is saved, "
                                       "1.0 MB free."});
}

// The release time of 1 only has to differ from 0, which stands for a shot that was never
// released.
CRecordedShot Recorded(int number, bool released) {
    CRecordedShot shot;
    shot.nShot = number;
    shot.tReleased = released ? 1 : 0;
    return shot;
}

TEST(ResumePlan, PassedShotsAreMissedAndTheScheduleIsKept) {
    constexpr std::time_t kStart = 1'000'000;
    struct Case {
        const char* name;
        int shots;
        std::vector<CRecordedShot> recorded;
        std::time_t now;  // seconds after the start
        int next, taken;
        std::vector<int> missed;
    };
    // The next shot is counted from 0, so 3 means that shot 4 goes next. Shot n is due (n - 1) x
    // 10 s after the start: at 75 s shot 8 (70 s) has passed and shot 9 (80 s) has not, giving 8.
    // In that case shot 2 has a record without a release, so it is neither taken nor missed again.
    // A shot due at this very second can still be taken.
    const Case cases[] = {
        {"killed after shot 3, back before shot 4 was due",
         10,
         {Recorded(1, true), Recorded(2, true), Recorded(3, true)},
         25,
         3,
         3,
         {}},
        {"back exactly when shot 4 is due",
         10,
         {Recorded(1, true), Recorded(2, true)},
         30,
         3,
         2,
         {3}},
        {"rebooted for a minute",
         10,
         {Recorded(1, true), Recorded(2, false)},
         75,
         8,
         1,
         {3, 4, 5, 6, 7, 8}},
        {"every shot's time has passed", 4, {Recorded(1, true)}, 500, 4, 1, {2, 3, 4}},
        {"nothing recorded yet", 3, {}, 5, 1, 0, {1}},
        {"completed", 2, {Recorded(1, true), Recorded(2, true)}, 500, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordedSequence recorded;
        recorded.schedule = {kStart, c.shots, 10};
        recorded.shots = c.recorded;
        const CResumePlan plan = PlanResume(recorded, kStart + c.now);
        EXPECT_EQ(plan.nNextShot, c.next);
        EXPECT_EQ(plan.nShotsTaken, c.taken);
        // Finished means that no shot is left to take, even when the last ones were missed, as
        // with 4 of 4 at 500 s.
        EXPECT_EQ(plan.Finished(), c.next == c.shots);
        std::vector<int> missed;
        for (const CRecordedShot& shot : plan.missed) {
            missed.push_back(shot.nShot);
            EXPECT_EQ(shot.tDue, kStart + (shot.nShot - 1) * 10);
            EXPECT_EQ(shot.strOutcome, kMissedWhileStopped);
            EXPECT_FALSE(shot.Released());
        }
        EXPECT_EQ(missed, c.missed);
    }
}

}  // namespace
