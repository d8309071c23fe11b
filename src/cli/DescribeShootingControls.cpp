/*
 * Builds the line by turning the list indexes in the controls into their item texts, then adding
 * the tone texts, the zoom position and, when there is one, the focal length. Two small helpers do
 * the index lookup and the on/off wording, and nothing is kept between calls.
 */
#include "cli/DescribeShootingControls.h"

#include "shooting/ShootingLists.h"

namespace {

template <typename Items>
std::string Item(const Items& items, int index) {
    // An index outside the list, such as -1, prints as "(none)", so the line stays complete.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return "(none)";
    return std::string(items[static_cast<size_t>(index)]);
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

std::string DescribeShootingControls(const CShootingControls& controls, const CToneSettings& tones,
                                     const std::string& focal) {
    // Exposure and flash compensation are both indexes into the same list.
    std::string line =
        "Settings: " + Item(kModeItems, controls.nMode) + " mode, Tv " +
        Item(kTvItems, controls.nTv) + ", Av " + Item(kAvItems, controls.nAv) + ", ISO " +
        Item(kIsoItems, controls.nIso) + ", " + Item(kSizeQualityItems, controls.nSizeQuality) +
        ", white balance " + Item(kWhiteBalanceItems, controls.nWhiteBalance) + ", exposure comp " +
        Item(kCompensationItems, controls.nExposureComp) + ", flash " + OnOff(controls.bFlash) +
        ", flash comp " + Item(kCompensationItems, controls.nFlashComp) + ", macro " +
        OnOff(controls.bMacro) + ", contrast " + tones.strContrast + ", sharpness " +
        tones.strSharpness + ", saturation " + tones.strSaturation + ", zoom " +
        std::to_string(controls.nSliderPos) + " of " + std::to_string(controls.nSliderMax);
    if (!focal.empty()) line += " (focal length " + focal + " mm)";
    return line;
}
