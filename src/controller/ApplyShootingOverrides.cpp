/*
 * Lays the values given on the command line over the stored controls and reports which of them did
 * not survive. Mode, Tv and Av go first and in that order, with the lists updated after each,
 * because they depend on one another; the rest are plain assignments except the zoom.
 * OverrideNotes compares the request with the controls, so it belongs after
 * ApplyShootingOverrides.
 */
#include "controller/ApplyShootingOverrides.h"

#include <algorithm>

#include "shooting/ModelLimits.h"
#include "shooting/ShootingLists.h"
#include "shooting/UpdateControlStates.h"

namespace {

void UpdateLists(CShootingControls& controls, CSavedExposure& saved) {
    // Only the Tv and Av lists matter here; the buttons are the window's.
    UpdateControlStates(controls, saved, false, false);
}

// An index outside the list gives "(none)", so a note can be written even when a control holds no
// valid choice.
template <typename Items>
std::string ItemText(const Items& items, int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return "(none)";
    return std::string(items[static_cast<size_t>(index)]);
}

}  // namespace

void ApplyShootingOverrides(const CShootingOverrides& overrides, int model,
                            CShootingControls& controls, CSavedExposure& saved) {
    // The lists as the window shows them once connected with the stored mode.
    UpdateLists(controls, saved);
    // The mode comes before Tv and Av, so that their changes are made on lists already updated for
    // the new mode.
    if (overrides.nMode) {
        controls.nMode = *overrides.nMode;
        UpdateLists(controls, saved);
    }
    if (overrides.nTv) {
        controls.nTv = *overrides.nTv;
        LimitAfterTvChange(model, controls, saved);
        UpdateLists(controls, saved);
    }
    // With both given, the limits for Av run last, on controls that already hold the new Tv.
    if (overrides.nAv) {
        controls.nAv = *overrides.nAv;
        LimitAfterAvChange(model, controls, saved);
        UpdateLists(controls, saved);
    }
    if (overrides.nIso) controls.nIso = *overrides.nIso;
    if (overrides.nSizeQuality) controls.nSizeQuality = *overrides.nSizeQuality;
    if (overrides.nWhiteBalance) controls.nWhiteBalance = *overrides.nWhiteBalance;
    if (overrides.nExposureComp) controls.nExposureComp = *overrides.nExposureComp;
    if (overrides.nFlashComp) controls.nFlashComp = *overrides.nFlashComp;
    if (overrides.bFlash) controls.bFlash = *overrides.bFlash;
    if (overrides.bMacro) controls.bMacro = *overrides.bMacro;
    // The position is held between 0 and nSliderMax: with a maximum of 10, a request for 14 ends
    // at 10. std::clamp needs a maximum that is not below 0.
    if (overrides.nZoom) controls.nSliderPos = std::clamp(*overrides.nZoom, 0, controls.nSliderMax);
}

std::vector<std::string> OverrideNotes(const CShootingOverrides& overrides,
                                       const CShootingControls& controls,
                                       const std::string& modelName) {
    // Stays empty when every value compared here was kept as asked.
    std::vector<std::string> notes;
    const std::string limits =
        " by the limits of the " + modelName + " between shutter speed, aperture and zoom";
    // Auto given for Tv or Av asks for nothing in particular.
    if (overrides.nTv.value_or(0) != 0 && controls.nTv != *overrides.nTv)
        notes.push_back("--tv " + ItemText(kTvItems, *overrides.nTv) + " changed to " +
                        ItemText(kTvItems, controls.nTv) + limits);
    if (overrides.nAv.value_or(0) != 0 && controls.nAv != *overrides.nAv)
        notes.push_back("--av " + ItemText(kAvItems, *overrides.nAv) + " changed to " +
                        ItemText(kAvItems, controls.nAv) + limits);
    // Compares the position after clamping with the request, and the note names the range and the
    // zoom used instead.
    if (overrides.nZoom && controls.nSliderPos != *overrides.nZoom)
        notes.push_back("--zoom " + std::to_string(*overrides.nZoom) +
                        " is past the wide end of the " + modelName + " (0 to " +
                        std::to_string(controls.nSliderMax) + "): zoom " +
                        std::to_string(controls.nSliderPos));
    return notes;
}
