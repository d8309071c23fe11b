/*
 * Checks how UpdateControlStates settles the Tv and Av lists for a shooting mode, changing the
 * controls and the saved exposure in place and returning which controls are enabled. A speed or
 * aperture other than Auto (0) is first saved; then a list the mode does not leave to the user
 * goes to Auto, and one it does gets the saved value back if it stood at Auto. With no mode
 * selected, lists and memory stay as they are. The table tries single calls, and the tests after
 * it carry the same objects through several.
 */
#include <gtest/gtest.h>

#include "shooting/UpdateControlStates.h"

namespace {

using namespace shootingMode;

// The four numbers after the mode go in, the last four are expected after the call. In
// TvModeRemembersNewSpeed, aperture 10 is saved before its list turns to Auto, so 20 and 10 with
// 34 and 4 saved end as 20 and 0 with 20 and 10 saved.
struct ModeCase {
    const char* name;
    int mode, tv, av, savedTv, savedAv;
    int wantTv, wantAv, wantSavedTv, wantSavedAv;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

// Tv 34 is 1/250, Av 10 is 5.6; the remembered defaults are 31 and 4.
const ModeCase kModeCases[] = {
    {"ProgramShowsAutoAndRemembers", kProgram, 34, 10, 31, 4, 0, 0, 34, 10},
    {"AutoModeLikeProgram", kAuto, 34, 0, 31, 4, 0, 0, 34, 4},
    {"ProgramKeepsMemoryOfAuto", kProgram, 0, 0, 31, 4, 0, 0, 31, 4},
    {"TvModeRestoresRememberedSpeed", kTv, 0, 0, 34, 4, 34, 0, 34, 4},
    {"TvModeRemembersNewSpeed", kTv, 20, 10, 34, 4, 20, 0, 20, 10},
    {"AvModeRestoresRememberedAperture", kAv, 0, 0, 31, 10, 0, 10, 31, 10},
    {"AvModeRemembersSpeedShowsAuto", kAv, 34, 7, 31, 4, 0, 7, 34, 7},
    {"ManualRestoresBoth", kManual, 0, 0, 34, 10, 34, 10, 34, 10},
    {"ManualRemembersBoth", kManual, 12, 3, 34, 10, 12, 3, 12, 3},
    {"NoModeLeavesListsAsRead", kNoSelection, 34, 0, 31, 4, 34, 0, 31, 4},
    // A list without a selection counts as a choice other than Auto.
    {"TvModeWithNoSelectionKeepsIt", kTv, kNoSelection, 0, 31, 4, kNoSelection, 0, kNoSelection, 4},
};

class ModeRules : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeRules, SelectionsMemoryAndEnables) {
    const ModeCase& c = GetParam();
    CShootingControls controls;
    controls.nMode = c.mode;
    controls.nTv = c.tv;
    controls.nAv = c.av;
    CSavedExposure saved{c.savedTv, c.savedAv};

    const CControlEnables enables = UpdateControlStates(controls, saved, false, false);

    EXPECT_EQ(controls.nTv, c.wantTv);
    EXPECT_EQ(controls.nAv, c.wantAv);
    EXPECT_EQ(saved.nSavedTv, c.wantSavedTv);
    EXPECT_EQ(saved.nSavedAv, c.wantSavedAv);
    // A list that shows Auto is always disabled.
    EXPECT_EQ(enables.bTvList, c.wantTv != 0);
    // kNoSelection is not 0, so a list without a selection is expected to be enabled.
    EXPECT_EQ(enables.bAvList, c.wantAv != 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeRules, testing::ValuesIn(kModeCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The saved exposure carries the 34 across: Program puts the list at 0, and the return to Tv finds
// 0 there and takes 34 back.
TEST(ModeRules, SwitchingToProgramAndBackBringsSpeedBack) {
    CShootingControls controls;
    CSavedExposure saved;
    controls.nMode = kTv;
    controls.nTv = 34;  // 1/250
    UpdateControlStates(controls, saved, false, false);

    controls.nMode = kProgram;
    auto enables = UpdateControlStates(controls, saved, false, false);
    EXPECT_EQ(controls.nTv, 0);
    EXPECT_FALSE(enables.bTvList);
    EXPECT_EQ(saved.nSavedTv, 34);

    controls.nMode = kTv;
    enables = UpdateControlStates(controls, saved, false, false);
    EXPECT_EQ(controls.nTv, 34);
    EXPECT_TRUE(enables.bTvList);
}

TEST(ModeRules, OtherControlsFollowTheirInputs) {
    CShootingControls controls;
    CSavedExposure saved;
    auto enables = UpdateControlStates(controls, saved, false, false);
    EXPECT_FALSE(enables.bFlashCompList);
    EXPECT_FALSE(enables.bAttributesButton);
    EXPECT_FALSE(enables.bDeleteButton);

    controls.bFlash = true;
    enables = UpdateControlStates(controls, saved, true, true);
    EXPECT_TRUE(enables.bFlashCompList);
    EXPECT_TRUE(enables.bAttributesButton);
    EXPECT_TRUE(enables.bDeleteButton);
}

}  // namespace
