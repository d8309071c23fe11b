/*
 * Checks the limits that tie fast speeds to smaller apertures on each model. The value just
 * changed stands and the other gives way: LimitAfterTvChange moves the aperture,
 * LimitAfterAvChange the speed. Where the other list is at Auto or has no selection, its saved
 * value is moved instead. The last test chains each limit with UpdateControlStates, in that order,
 * so that the adjusted pair is what gets remembered.
 */
#include <gtest/gtest.h>

#include "psdkinc/psModelIndex.h"
#include "shooting/ModelLimits.h"
#include "shooting/UpdateControlStates.h"

namespace {

using namespace psModelIndex;
using namespace shootingModel;

enum class Change { Tv, Av };

struct LimitCase {
    const char* name;
    int model;
    Change change;
    int tv, av, savedTv, savedAv;
    int wantTv, wantAv, wantSavedTv, wantSavedAv;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

// Tv: 30 1/100, 37 1/500, 38 1/640, 39 1/800, 40 1/1000.
// Av: 4 2.8, 6 3.5, 7 4.0, 10 5.6, 13 8.0.
const LimitCase kLimitCases[] = {
    {"G1FastSpeedNarrowsAperture", kG1, Change::Tv, 39, 4, 31, 4, 39, 13, 31, 4},
    {"G2SpeedAt1_640NarrowsRememberedAperture", kG2, Change::Tv, 38, 0, 31, 4, 38, 0, 31, 13},
    {"G1SpeedAt1_500IsFree", kG1, Change::Tv, 37, 4, 31, 4, 37, 4, 31, 4},
    {"G1WideApertureSlowsSpeed", kG1, Change::Av, 39, 10, 31, 4, 37, 10, 31, 4},
    {"G1ApertureAt8_0KeepsSpeed", kG1, Change::Av, 40, 13, 31, 4, 40, 13, 31, 4},
    {"G1AutoApertureLowersRememberedSpeed", kG1, Change::Av, 0, 0, 40, 4, 0, 0, 37, 4},
    {"G1NoSpeedSelectedLowersRememberedSpeed", kG1, Change::Av, kNoSelection, 4, 38, 4,
     kNoSelection, 4, 37, 4},
    {"G1SlowRememberedSpeedStays", kG1, Change::Av, 0, 4, 30, 4, 0, 4, 30, 4},
    {"Pro90FastestSpeedSetsAperture4_0", kPro90IS, Change::Tv, 40, 13, 31, 4, 40, 7, 31, 4},
    {"Pro90FastestSpeedFromSmallerAperture", kPro90IS, Change::Tv, 40, 10, 31, 4, 40, 7, 31, 4},
    {"Pro90Speed1_800IsFree", kPro90IS, Change::Tv, 39, 1, 31, 4, 39, 1, 31, 4},
    {"Pro90WideApertureSlowsSpeedTo1_800", kPro90IS, Change::Av, 40, 6, 31, 4, 39, 6, 31, 4},
    {"Pro90Aperture4_0KeepsSpeed", kPro90IS, Change::Av, 40, 7, 31, 4, 40, 7, 31, 4},
    {"OtherModelLikePro90", kOther, Change::Tv, 40, 0, 31, 4, 40, 0, 31, 7},
    {"NotConnectedTvIsFree", kNotConnected, Change::Tv, 40, 1, 31, 4, 40, 1, 31, 4},
    {"NotConnectedAvIsFree", kNotConnected, Change::Av, 40, 1, 40, 4, 40, 1, 40, 4},
};

class ModelLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ModelLimits, AdjustsTheOtherValue) {
    const LimitCase& c = GetParam();
    CShootingControls controls;
    controls.nMode = shootingMode::kManual;
    controls.nTv = c.tv;
    controls.nAv = c.av;
    CSavedExposure saved{c.savedTv, c.savedAv};

    if (c.change == Change::Tv)
        LimitAfterTvChange(c.model, controls, saved);
    else
        LimitAfterAvChange(c.model, controls, saved);

    EXPECT_EQ(controls.nTv, c.wantTv);
    EXPECT_EQ(controls.nAv, c.wantAv);
    EXPECT_EQ(saved.nSavedTv, c.wantSavedTv);
    EXPECT_EQ(saved.nSavedAv, c.wantSavedAv);
}

// GoogleTest takes only letters, digits and underscores in these names, and no name twice; hence
// 1_640 for 1/640 in the table.
INSTANTIATE_TEST_SUITE_P(Models, ModelLimits, testing::ValuesIn(kLimitCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The whole handler sequence: limit, then the mode rules.
TEST(ModelLimits, G1ManualSpeedThenApertureRoundTrip) {
    CShootingControls controls;
    CSavedExposure saved;
    controls.nMode = shootingMode::kManual;
    controls.nAv = 4;   // f/2.8
    controls.nTv = 39;  // 1/800
    LimitAfterTvChange(kG1, controls, saved);
    UpdateControlStates(controls, saved, false, false);
    EXPECT_EQ(controls.nAv, 13);  // 8.0

    controls.nAv = 10;  // f/5.6
    LimitAfterAvChange(kG1, controls, saved);
    UpdateControlStates(controls, saved, false, false);
    EXPECT_EQ(controls.nTv, 37);  // 1/500
    // The first update remembered 39; the limit then lowers the list to 37, and it is the update
    // after it that brings the memory down too.
    EXPECT_EQ(saved.nSavedTv, 37);
    EXPECT_EQ(saved.nSavedAv, 10);
}

}  // namespace
