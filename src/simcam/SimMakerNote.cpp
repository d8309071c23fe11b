/*
 * Turns a simulated shot into the 16-bit arrays of the Canon maker note, plus the model and date
 * texts. CameraSettings and ShotInfo start from zeroed arrays and fill in chosen indexes, so an
 * index they don't set reads as 0. Both rely on CanonEv to code apertures, times and
 * compensations. The shot's `pModel` is dereferenced without a check, so it must point to a model.
 */
#include "simcam/SimMakerNote.h"

#include <cmath>
#include <cstdio>

namespace simcam {

namespace {

// Only the sign survives: +2 gives 1, and -2 gives 0xFFFF, which is -1 in 16 bits.
uint16_t Tone(int value) {
    return value > 0 ? 1 : value < 0 ? 0xFFFF : 0;
}

uint16_t IsoCode(int iso) {
    // One code per doubling from ISO 50: 50 gives 16, 100 gives 17, 400 gives 19. Lower values
    // count as 50, which also keeps the logarithm defined at 0.
    return uint16_t(16 + std::lround(std::log2(std::max(iso, 50) / 50.0)));
}

uint16_t ExposureModeCode(uint8_t mode) {
    switch (mode) {
        case psShootingMode::kAuto:
            return 0;
        case psShootingMode::kTv:
            return 2;
        case psShootingMode::kAv:
            return 3;
        case psShootingMode::kManual:
            return 4;
        default:
            return 1;
    }
}

uint16_t Tenths(double mm) {
    return uint16_t(std::lround(mm * 10.0));
}

// Index 26 holds the lens's widest aperture at the zoom position. The
// attribute reader takes a few of its codes for focal lengths (67 = 7.0 mm,
// 68 = 7.5, 69 = 8.3, 71 = 9.3, 73 = 10.8, 76 = 12.5): at exactly those
// focal lengths the camera writes that code, elsewhere a code the reader
// leaves alone, so its focal length stays the Exif one.
uint16_t MaxApertureCode(const SimShot& shot) {
    static const struct {
        uint16_t nTenths, nCode;
    } kReadAsFocal[] = {{70, 67}, {75, 68}, {83, 69}, {93, 71}, {108, 73}, {125, 76}};
    uint16_t tenths = Tenths(shot.dFocalMm);
    for (const auto& entry : kReadAsFocal)
        if (entry.nTenths == tenths) return entry.nCode;
    uint16_t code = CanonEv(ApertureValue(WidestApertureAt(*shot.pModel, shot.nZoomPosition)));
    // The table's codes ascend, so one pass is enough even when a step lands on the next reserved
    // code: 67 goes to 68, 69 and then 70, which is free.
    for (const auto& entry : kReadAsFocal)
        if (entry.nCode == code) ++code;
    return code;
}

}  // namespace

// The sign is set aside and put back last, so -1/3 gives -12, stored as 0xFFF4.
uint16_t CanonEv(double ev) {
    bool negative = ev < 0;
    double magnitude = std::abs(ev);
    double whole = std::floor(magnitude + 1e-6);
    double fraction = magnitude - whole;
    long code32;
    // Plain rounding would turn 1/3 into 11 and 2/3 into 21; the code needs 12 and 20. The
    // tolerance admits values that are only nearly thirds. For example, 2 2/3 EV becomes 2 * 32 +
    // 20 = 84.
    if (std::abs(fraction - 1.0 / 3) < 0.04)
        code32 = 0x0C;
    else if (std::abs(fraction - 2.0 / 3) < 0.04)
        code32 = 0x14;
    else
        code32 = std::lround(fraction * 32);
    long value = long(whole) * 32 + code32;
    return uint16_t(negative ? -value : value);
}

std::vector<uint16_t> CameraSettings(const SimShot& shot) {
    namespace I = CameraSettingsIndex;
    const SimModel& model = *shot.pModel;
    std::vector<uint16_t> cs(I::kCount, 0);
    // The first element is the array's own length in bytes: 46 values give 92.
    cs[0] = uint16_t(I::kCount * 2);
    cs[I::kMacro] = shot.bMacro ? 1 : 2;
    cs[I::kSelfTimer] = 0;
    cs[I::kQuality] = shot.nQuality;
    cs[I::kFlash] = shot.bFlash ? 2 : 0;
    cs[I::kDrive] = 0;
    cs[I::kRecordMode] = shot.bRaw ? 2 : 1;
    cs[I::kImageSize] = shot.nSizeCode;
    cs[I::kEasyMode] = shot.nShootingMode == psShootingMode::kAuto ? 0 : 1;
    cs[I::kContrast] = Tone(shot.nContrast);
    cs[I::kSaturation] = Tone(shot.nSaturation);
    cs[I::kSharpness] = Tone(shot.nSharpness);
    cs[I::kIso] = IsoCode(shot.nIso);
    cs[I::kMetering] = 5;  // centre-weighted average
    cs[I::kFocusRange] = shot.bMacro ? 3 : 1;
    cs[19] = 0x3003;  // AF point: centre
    cs[I::kExposureMode] = ExposureModeCode(shot.nShootingMode);
    // Focal lengths are in tenths of a millimetre, matching the units value of 10 below: a 7.0 to
    // 21.0 mm lens gives 210 and 70.
    cs[I::kMaxFocal] = Tenths(FocalLengthAt(model, model.nZoomMax));
    cs[I::kMinFocal] = Tenths(FocalLengthAt(model, 0));
    cs[I::kFocalUnits] = 10;
    cs[I::kMaxAperture] = MaxApertureCode(shot);
    cs[I::kMinAperture] = CanonEv(ApertureValue(model.dSmallestAperture));
    cs[I::kFlashActivity] = shot.bFlash ? 1 : 0;
    cs[29] = shot.bFlash ? 0x2000 : 0;  // flash bits: built-in
    cs[I::kFocusContinuous] = 0;        // single
    cs[I::kStabiliser] = model.bStabiliser ? 1 : 0;
    cs[35] = Tenths(shot.dFNumber);                // display aperture
    cs[36] = cs[37] = uint16_t(shot.size.nWidth);  // no digital zoom
    return cs;
}

std::vector<uint16_t> ShotInfo(const SimShot& shot) {
    namespace I = ShotInfoIndex;
    std::vector<uint16_t> si(I::kCount, 0);
    si[0] = uint16_t(I::kCount * 2);
    // 32 units per doubling, with ISO 100 at 160: ISO 50 gives 128 and ISO 200 gives 192.
    si[I::kBaseIso] = uint16_t(std::lround(160 + 32 * std::log2(shot.nIso / 100.0)));
    si[I::kTargetAperture] = CanonEv(ApertureValue(shot.dFNumber));
    si[I::kTargetExposure] = CanonEv(TimeValue(shot.dExposureSec));
    // Compensation is counted in thirds of a stop, so -2 becomes -20, stored as 0xFFEC.
    si[I::kExposureComp] = CanonEv(shot.nExposureCompThirds / 3.0);
    si[I::kWhiteBalance] = shot.nWhiteBalance;
    si[8] = 3;  // slow shutter: none
    si[I::kFlashComp] = CanonEv(shot.nFlashCompThirds / 3.0);
    // In centimetres: 1.5 m gives 150.
    si[I::kSubjectDistance] = uint16_t(std::lround(shot.dSubjectDistanceM * 100));
    // The target and the actual aperture and time come from the same shot fields, so each pair is
    // equal.
    si[I::kFNumber] = CanonEv(ApertureValue(shot.dFNumber));
    si[I::kExposureTime] = CanonEv(TimeValue(shot.dExposureSec));
    si[I::kCameraType] = 250;  // compact
    return si;
}

std::vector<uint16_t> FocalLengthRecord(const SimShot& shot) {
    uint16_t type = shot.pModel->nZoomMax > 0 ? 2 : 1;  // zoom or fixed lens
    // In thousandths of an inch: 7.18 / 25.4 gives 283 and 5.32 / 25.4 gives 209.
    return {type, Tenths(shot.dFocalMm), 283, 209};     // a 7.18 x 5.32 mm sensor
}

std::string ExifModelName(const SimShot& shot) {
    return "Canon " + shot.pModel->strIdentityName;
}

std::string ExifDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[80];
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace simcam
