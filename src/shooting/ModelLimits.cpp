/*
 * Keeps shutter speed and aperture within what the camera model can combine, by changing the one
 * the user did not just choose. Both functions compare list indexes directly, which works because
 * a higher index means a faster speed or a smaller aperture.
 */
#include "shooting/ModelLimits.h"

#include "psdkinc/psModelIndex.h"

namespace {

// Tv and Av list indexes of the limits.
constexpr int kTv1_500 = 37;
constexpr int kTv1_800 = 39;
constexpr int kAv4_0 = 7;
constexpr int kAv8_0 = 13;

struct CSpeedLimit {
    int nFastestTvAtAnyAv;  // faster than this needs nSmallestAv
    int nSmallestAv;        // the aperture the fastest speeds need
};

CSpeedLimit LimitOf(int model) {
    if (psModelIndex::IsG1OrG2(model)) return {kTv1_500, kAv8_0};
    return {kTv1_800, kAv4_0};
}

}  // namespace

void LimitAfterTvChange(int model, CShootingControls& controls, CSavedExposure& saved) {
    if (model == shootingModel::kNotConnected) return;
    const CSpeedLimit limit = LimitOf(model);
    // On a G1 or G2 1/640 (index 38) is already past the limit; on other models only 1/1000 (40)
    // is.
    if (controls.nTv <= limit.nFastestTvAtAnyAv) return;
    if (controls.nAv > 0)
        controls.nAv = limit.nSmallestAv;
    else
        saved.nSavedAv = limit.nSmallestAv;
}

void LimitAfterAvChange(int model, CShootingControls& controls, CSavedExposure& saved) {
    if (model == shootingModel::kNotConnected) return;
    const CSpeedLimit limit = LimitOf(model);
    if (controls.nAv >= limit.nSmallestAv) return;
    // With Av 2.8 on a G1, 1/1000 (40) drops to 1/500 (37).
    if (controls.nTv > limit.nFastestTvAtAnyAv)
        controls.nTv = limit.nFastestTvAtAnyAv;
    else if (controls.nTv <= 0 && saved.nSavedTv > limit.nFastestTvAtAnyAv)
        saved.nSavedTv = limit.nFastestTvAtAnyAv;
}
