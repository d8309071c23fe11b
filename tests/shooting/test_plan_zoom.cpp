#include <gtest/gtest.h>

#include "psdkinc/psModelIndex.h"
#include "shooting/PlanZoom.h"
#include "shooting/UpdateControlStates.h"
#include "support/CCommaDecimalLocale.h"

namespace {

using namespace psModelIndex;

struct G1Case {
    int sliderPos;
    uint32_t wantLow;
    const char* wantFocal;
    int wantWidestAv;
};

// Listings and failures show the case by its slider position, not as raw bytes.
void PrintTo(const G1Case& c, std::ostream* out) {
    *out << "slider" << c.sliderPos;
}

// Position 10 is the wide end (step 0), position 0 the tele end (step 10);
// every step has its own focal text; positions outside the narrowed range are
// held to it.
const G1Case kG1Cases[] = {
    {10, 0, "7.0", 1},   {9, 4, "7.5", 1},   {8, 8, "8.3", 2},   {7, 12, "9.3", 2},
    {6, 16, "10.8", 2},  {5, 20, "12.5", 2}, {4, 24, "14.6", 2}, {3, 28, "16.8", 3},
    {2, 32, "18.8", 3},  {1, 36, "20.3", 3}, {0, 40, "21.0", 3}, {12, 0, "7.0", 1},
    {-3, 40, "21.0", 3},
};

class G1Zoom : public testing::TestWithParam<G1Case> {};

TEST_P(G1Zoom, StepWordFocalAndWidestAperture) {
    const G1Case& c = GetParam();
    for (int model : {kG1, kG2}) {
        const CZoomPlan plan = PlanZoom(model, 0x00280017u, c.sliderPos, 10);
        EXPECT_EQ(plan.nWord, 0x00280000u | c.wantLow) << "model " << model;
        EXPECT_EQ(plan.strFocal, c.wantFocal);
        EXPECT_FALSE(plan.bFocalFromBlock);
        EXPECT_EQ(plan.nWidestAv, c.wantWidestAv);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, G1Zoom, testing::ValuesIn(kG1Cases));

struct ShareCase {
    int model;
    int sliderPos;
    int sliderMax;
    uint32_t wantLow;
    int wantWidestAv;
};

// Listings and failures show the case by model and slider, not as raw bytes.
void PrintTo(const ShareCase& c, std::ostream* out) {
    *out << "model" << c.model << "_slider" << c.sliderPos << "of" << c.sliderMax;
}

// The camera's largest zoom position is 200 (high half of the word read).
const ShareCase kShareCases[] = {
    {kPro90IS, 5, 128, 192, 5},   // inv 123: 123 * 200 / 128 = 192.19
    {kPro90IS, 10, 128, 184, 4},  // inv 118
    {kPro90IS, 9, 128, 185, 5},   // inv 119
    {kPro90IS, 3, 128, 195, 5},   // inv 125
    {kPro90IS, 2, 128, 196, 6},   // inv 126
    {kPro90IS, 0, 128, 200, 6},   // tele end
    {kPro90IS, 128, 128, 0, 4},   // wide end
    {kOther, 64, 128, 100, 0},    // no aperture limit on other models
    {kOther, 5, 0, 0, 0},         // an empty range keeps the zoom wide
};

class ShareZoom : public testing::TestWithParam<ShareCase> {};

TEST_P(ShareZoom, WordAndWidestAperture) {
    const ShareCase& c = GetParam();
    const CZoomPlan plan = PlanZoom(c.model, 0x00C80033u, c.sliderPos, c.sliderMax);
    EXPECT_EQ(plan.nWord, 0x00C80000u | c.wantLow);
    EXPECT_TRUE(plan.bFocalFromBlock);
    EXPECT_EQ(plan.nWidestAv, c.wantWidestAv);
}

INSTANTIATE_TEST_SUITE_P(Models, ShareZoom, testing::ValuesIn(kShareCases));

TEST(FocalText, DividesOffset40ByOffset46) {
    psReleaseParams block{};
    block.nFocalNum = 2100;
    block.nFocalDenom = 100;
    EXPECT_EQ(FocalText(block), "21.0");
    block.nFocalNum = 73;
    block.nFocalDenom = 10;
    EXPECT_EQ(FocalText(block), "7.3");
    block.nFocalDenom = 0;
    EXPECT_EQ(FocalText(block), "");
}

// The window's toolkit puts the C library's numeric locale on the user's; the
// focal length keeps its point.
TEST(FocalText, APointWhateverTheNumericLocale) {
    CCommaDecimalLocale german;
    if (!german.Active()) GTEST_SKIP() << german.Why();
    psReleaseParams block{};
    block.nFocalNum = 73;
    block.nFocalDenom = 10;
    EXPECT_EQ(FocalText(block), "7.3");
    block.nFocalNum = 2100;
    block.nFocalDenom = 100;
    EXPECT_EQ(FocalText(block), "21.0");
}

struct LimitCase {
    int av, savedAv, widestAv;
    int wantAv, wantSavedAv;
};

const LimitCase kApertureLimitCases[] = {
    {1, 4, 3, 3, 4},  // too wide: raised
    {5, 4, 3, 5, 4},  // narrower already
    {0, 1, 3, 0, 3},  // Auto: only the remembered value rises
    {0, 5, 3, 0, 5},  // remembered value narrower already
    {kNoSelection, 2, 3, kNoSelection, 3},
    // No limit on this model: nothing changes, not even a remembered
    // "no selection" (-1), which would otherwise rise to 0 (Auto).
    {1, 1, 0, 1, 1},
    {0, kNoSelection, 0, 0, kNoSelection},
    {kNoSelection, kNoSelection, 0, kNoSelection, kNoSelection},
};

TEST(ApertureLimit, RaisesListOrRememberedValue) {
    for (const LimitCase& c : kApertureLimitCases) {
        CShootingControls controls;
        controls.nAv = c.av;
        CSavedExposure saved{31, c.savedAv};
        ApplyApertureLimit(c.widestAv, controls, saved);
        EXPECT_EQ(controls.nAv, c.wantAv) << "av " << c.av << " widest " << c.widestAv;
        EXPECT_EQ(saved.nSavedAv, c.wantSavedAv) << "av " << c.av << " widest " << c.widestAv;
    }
}

// Slider moved to the top on a G1: in Av mode at f/2.0 the list becomes 2.5;
// in Program mode only the remembered aperture rises, and only when lower.
TEST(ApertureLimit, G1TeleEndByMode) {
    CShootingControls controls;
    CSavedExposure saved{31, 1};
    controls.nMode = shootingMode::kAv;
    controls.nAv = 1;
    controls.nSliderMax = 10;
    controls.nSliderPos = 0;
    CZoomPlan plan = PlanZoom(kG1, 0x00280000u, controls.nSliderPos, controls.nSliderMax);
    EXPECT_EQ(plan.strFocal, "21.0");
    ApplyApertureLimit(plan.nWidestAv, controls, saved);
    EXPECT_EQ(controls.nAv, 3);
    EXPECT_EQ(saved.nSavedAv, 1);

    controls.nMode = shootingMode::kProgram;
    controls.nAv = 1;
    UpdateControlStates(controls, saved, false, false);  // list to Auto, remembers 1
    ApplyApertureLimit(plan.nWidestAv, controls, saved);
    EXPECT_EQ(controls.nAv, 0);
    EXPECT_EQ(saved.nSavedAv, 3);

    saved.nSavedAv = 10;
    ApplyApertureLimit(plan.nWidestAv, controls, saved);
    EXPECT_EQ(saved.nSavedAv, 10);
}

TEST(ApertureLimit, Pro90NearTeleRaises2_8To3_2) {
    CShootingControls controls;
    CSavedExposure saved;
    controls.nMode = shootingMode::kManual;
    controls.nAv = 4;
    const CZoomPlan plan = PlanZoom(kPro90IS, 0x00C80000u, 5, 128);
    ApplyApertureLimit(plan.nWidestAv, controls, saved);
    EXPECT_EQ(controls.nAv, 5);
}

}  // namespace
