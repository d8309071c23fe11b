#include "shooting/PlanZoom.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

#include "psdkinc/psModelIndex.h"

namespace {

constexpr int kG1G2Steps = 10;  // slider 0..10 on a G1 or G2
constexpr uint32_t kG1G2PositionsPerStep = 4;

constexpr std::array<const char*, kG1G2Steps + 1> kG1G2FocalTexts = {
    "7.0", "7.5", "8.3", "9.3", "10.8", "12.5", "14.6", "16.8", "18.8", "20.3", "21.0"};

// Av list indexes of the widest apertures.
constexpr int kAv2_0 = 1;
constexpr int kAv2_2 = 2;
constexpr int kAv2_5 = 3;
constexpr int kAv2_8 = 4;
constexpr int kAv3_2 = 5;
constexpr int kAv3_5 = 6;

int G1G2WidestAv(int step) {
    if (step <= 1) return kAv2_0;
    if (step <= 6) return kAv2_2;
    return kAv2_5;
}

int Pro90WidestAv(int inv) {
    if (inv < 119) return kAv2_8;
    if (inv < 126) return kAv3_2;
    return kAv3_5;
}

CZoomPlan PlanG1G2(uint32_t wordRead, int sliderPos) {
    // Step 0 is the wide end, 10 the tele end; a position outside the narrowed
    // range is held to it.
    const int step = std::clamp(kG1G2Steps - sliderPos, 0, kG1G2Steps);
    CZoomPlan plan;
    plan.nWord = (wordRead & 0xFFFF0000u) | (static_cast<uint32_t>(step) * kG1G2PositionsPerStep);
    plan.strFocal = kG1G2FocalTexts[static_cast<size_t>(step)];
    plan.nWidestAv = G1G2WidestAv(step);
    return plan;
}

CZoomPlan PlanByShare(int model, uint32_t wordRead, int sliderPos, int sliderMax) {
    const uint32_t maxZoom = wordRead >> 16;
    // inv counts from the wide end; a zero range leaves the zoom wide.
    const int range = std::max(sliderMax, 0);
    const int inv = std::clamp(range - sliderPos, 0, range);
    const uint32_t low = range == 0 ? 0u
                                    : static_cast<uint32_t>(static_cast<uint64_t>(inv) * maxZoom /
                                                            static_cast<uint64_t>(range));
    CZoomPlan plan;
    plan.nWord = (maxZoom << 16) | (low & 0xFFFFu);
    plan.bFocalFromBlock = true;
    if (model == psModelIndex::kPro90IS) plan.nWidestAv = Pro90WidestAv(inv);
    return plan;
}

}  // namespace

CZoomPlan PlanZoom(int model, uint32_t wordRead, int sliderPos, int sliderMax) {
    if (psModelIndex::IsG1OrG2(model)) return PlanG1G2(wordRead, sliderPos);
    return PlanByShare(model, wordRead, sliderPos, sliderMax);
}

std::string FocalText(const psReleaseParams& block) {
    if (block.nFocalDenom == 0) return "";
    // "%0.1f" with a point whatever the C library's numeric locale, which the
    // window's toolkit sets from the user's.
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text),
                                      static_cast<double>(block.nFocalNum) / block.nFocalDenom,
                                      std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

void ApplyApertureLimit(int widestAv, CShootingControls& controls, CSavedExposure& saved) {
    // A model without zoom-dependent apertures leaves both alone: a
    // remembered "no selection" must stay one.
    if (widestAv <= 0) return;
    if (controls.nAv > 0) {
        if (controls.nAv < widestAv) controls.nAv = widestAv;
    } else if (saved.nSavedAv < widestAv) {
        saved.nSavedAv = widestAv;
    }
}
