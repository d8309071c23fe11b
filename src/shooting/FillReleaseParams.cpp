#include "shooting/FillReleaseParams.h"

#include <string>

namespace {

// Whether index selects an entry of a table of n codes, from `first` on.
bool Selects(int index, size_t n, int first = 0) {
    return index >= first && static_cast<size_t>(index) < n;
}

// Texts are compared exactly: "high" is not "High" and gives the normal code.
int8_t ToneCode(const std::string& text, int8_t low, int8_t high) {
    if (text == "Low") return low;
    if (text == "High") return high;
    return psTone::kNormal;
}

void SetSizeQuality(psReleaseParams& block, const psSizeQuality& choice) {
    block.nImageSize = choice.nSize;
    block.nJpegQuality = choice.nQuality;
    block.nImageFormat = choice.nFormat;
}

void FillExposure(psReleaseParams& block, const CShootingControls& controls) {
    const bool modeSelected =
        controls.nMode >= psShootingMode::kAuto && controls.nMode <= psShootingMode::kManual;
    const uint8_t mode =
        modeSelected ? static_cast<uint8_t>(controls.nMode) : psShootingMode::kAuto;
    block.nShootingMode = mode;
    block.nShootingMode2 = mode;
    // Index 0 is Auto: the camera's own value stays.
    if (Selects(controls.nTv, kTvCodes.size(), 1))
        block.nTv = kTvCodes[static_cast<size_t>(controls.nTv)];
    if (Selects(controls.nAv, kAvCodes.size(), 1))
        block.nAv = kAvCodes[static_cast<size_t>(controls.nAv)];
    if (Selects(controls.nIso, kIsoCodes.size()))
        block.nIso = kIsoCodes[static_cast<size_t>(controls.nIso)];
    if (Selects(controls.nExposureComp, kCompensationCodes.size()))
        block.nExposureComp = kCompensationCodes[static_cast<size_t>(controls.nExposureComp)];
}

void FillFlashAndFocus(psReleaseParams& block, const CShootingControls& controls) {
    block.nFlash = controls.bFlash ? psFlash::kOn : psFlash::kOff;
    // Sent whatever the Flash box says; the list is only disabled meanwhile.
    if (Selects(controls.nFlashComp, kCompensationCodes.size()))
        block.nFlashComp = kCompensationCodes[static_cast<size_t>(controls.nFlashComp)];
    block.nMacro = controls.bMacro ? psMacro::kOn : psMacro::kOff;
}

void FillPicture(psReleaseParams& block, const CShootingControls& controls, bool preview) {
    if (preview)
        SetSizeQuality(block, kPreviewSizeQuality);
    else if (Selects(controls.nSizeQuality, kSizeQualityTable.size()))
        SetSizeQuality(block, kSizeQualityTable[static_cast<size_t>(controls.nSizeQuality)]);
    // White balance codes are the list indexes; no selection keeps the
    // camera's own setting rather than forcing Auto.
    if (controls.nWhiteBalance >= psWhiteBalance::kAuto &&
        controls.nWhiteBalance <= psWhiteBalance::kFlash)
        block.nWhiteBalance = static_cast<uint8_t>(controls.nWhiteBalance);
}

void FillTones(psReleaseParams& block, const CToneSettings& tones) {
    block.nContrast = ToneCode(tones.strContrast, psTone::kLow, psTone::kHigh);
    block.nSaturation = ToneCode(tones.strSaturation, psTone::kLow, psTone::kHigh);
    block.nSharpness = ToneCode(tones.strSharpness, psTone::kSharpnessLow, psTone::kSharpnessHigh);
}

}  // namespace

void FillReleaseParams(psReleaseParams& block, const CShootingControls& controls,
                       const CToneSettings& tones, bool preview) {
    block.nFlash = 0;
    block.nZero7 = 0;
    FillExposure(block, controls);
    FillFlashAndFocus(block, controls);
    FillPicture(block, controls, preview);
    FillTones(block, tones);
}
