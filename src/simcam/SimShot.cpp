/*
 * Turns a camera settings block into the decoded shot that the rest of the simulation draws and
 * describes, and builds the block a camera starts with. PlanShot decodes the codes first, then
 * hands the half-filled shot to PlanExposure, which settles shutter speed and aperture from the
 * scene's light. The arithmetic is in exposure values: aperture value plus time value should equal
 * the target. ExposureGain compares the finished shot with the light again, so rounding, range
 * limits and compensation show up there as brightness.
 */
#include "simcam/SimShot.h"

#include <algorithm>
#include <cmath>

namespace simcam {

namespace {

// Codes lie on 1/8-EV steps: Tv 0x38 = 1 s, Av 0x18 = f/2.0, ISO 0x48 = 100,
// compensation 0x18 = 0 EV (falling as it rises).
double SecondsOfCode(uint16_t code) {
    // A code found in the table gives its nominal speed. Index 0 does not count as a speed, here
    // or in NearestSeconds, so a match there goes on to the formula, by which 0x40, 8 steps above
    // 0x38, is 2^-1 = 0.5 s.
    int index = psIndexOfCode(kTvCodes, code, 1);
    if (index > 0) return kTvSeconds[index];
    return std::pow(2.0, -(double(code) - 0x38) / 8.0);
}

double FNumberOfCode(uint16_t code) {
    int index = psIndexOfCode(kAvCodes, code, 1);
    if (index > 0) return kAvFNumbers[index];
    // Each stop multiplies the f-number by the square root of 2, hence the halved exponent: 0x28
    // is 40 / 8 - 1 = 4, and 2^(4 / 2) gives f/4.
    return std::pow(2.0, (double(code) / 8.0 - 1.0) / 2.0);
}

int IsoOfCode(uint16_t code) {
    int index = psIndexOfCode(kIsoCodes, code);
    if (index >= 0) return kIsoSpeeds[index];
    double speed = 100.0 * std::pow(2.0, (double(code) - 0x48) / 8.0);
    // The clamp holds odd codes to 50..400: 0x68 works out at 1600 and becomes 400. Speeds from
    // the table are returned as they stand.
    return int(std::lround(std::clamp(speed, 50.0, 400.0)));
}

int ThirdsOfCode(uint8_t code) {
    int index = psIndexOfCode(kCompensationCodes, code);
    if (index >= 0) return kCompensationThirds[index];
    // Eight code steps are one stop, or three thirds, and the sign flips: 0x10 gives (24 - 16) * 3
    // / 8 = +3, one stop brighter.
    return int(std::lround((0x18 - double(code)) * 3.0 / 8.0));
}

int SignOf(int8_t value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

// The table's nominal shutter speed nearest to `tv`, no faster than the
// model allows at that aperture (the G1 and G2 go past 1/500 s only at
// f/8, the others to 1/1000 s only from f/4).
double NearestSeconds(const SimModel& model, double tv, double fNumber) {
    bool smallFourSteps = model.apertureCurve == SimApertureCurve::FourSteps;
    size_t fastest = smallFourSteps ? (fNumber >= 8.0 ? 40 : 37) : (fNumber >= 4.0 ? 40 : 39);
    // The search starts at entry 1, as entry 0 is not a speed. Distances are compared in stops,
    // not seconds, and a tie keeps the lower index.
    size_t best = 1;
    for (size_t i = 1; i <= fastest; ++i)
        if (std::abs(TimeValue(kTvSeconds[i]) - tv) < std::abs(TimeValue(kTvSeconds[best]) - tv))
            best = i;
    return kTvSeconds[best];
}

// The table's nominal aperture nearest to `av` within the lens's range.
double NearestFNumber(double av, double widest, double smallest) {
    double best = 0;
    for (size_t i = 1; i < kAvFNumbers.size(); ++i) {
        double f = kAvFNumbers[i];
        // The small margin keeps a table aperture that equals an end of the lens's range from
        // being dropped by floating-point rounding.
        if (f < widest - 1e-9 || f > smallest + 1e-9) continue;
        if (best == 0 || std::abs(ApertureValue(f) - av) < std::abs(ApertureValue(best) - av))
            best = f;
    }
    // 0 means that no table entry lay within the range; the lens's widest aperture is then used.
    return best == 0 ? widest : best;
}

// Needs pModel, block, nIso, nExposureCompThirds and nShootingMode already set in the shot; fills
// dFNumber and dExposureSec.
void PlanExposure(SimShot& shot, double widest) {
    const SimModel& model = *shot.pModel;
    const psReleaseParams& block = shot.block;
    // The exposure value the meter asks for; compensation lowers it.
    double target = kSceneEv100 + std::log2(shot.nIso / 100.0) - shot.nExposureCompThirds / 3.0;
    double setSeconds = SecondsOfCode(block.nTv);
    double setFNumber = std::max(FNumberOfCode(block.nAv), widest);
    switch (shot.nShootingMode) {
        case psShootingMode::kManual:
            shot.dFNumber = std::min(setFNumber, model.dSmallestAperture);
            shot.dExposureSec = setSeconds;
            break;
        case psShootingMode::kTv:
            shot.dExposureSec = setSeconds;
            // The set speed stays even when the aperture it calls for is beyond the lens; the
            // nearest end is taken and the picture comes out too bright or too dark. At EV 12,
            // 1/60 s asks for Av 6.1, close to f/8.
            shot.dFNumber =
                NearestFNumber(target - TimeValue(setSeconds), widest, model.dSmallestAperture);
            break;
        case psShootingMode::kAv:
            shot.dFNumber = std::min(setFNumber, model.dSmallestAperture);
            shot.dExposureSec =
                NearestSeconds(model, target - ApertureValue(shot.dFNumber), shot.dFNumber);
            break;
        default:  // Auto and Program follow the program line: Av = EV / 2 - 2
            // At ISO 100 without compensation the target is 12, so Av is 4 (f/4), which leaves Tv
            // 8, nearest to 1/250 s. The shutter speed is worked out from the aperture actually
            // picked, so it takes up that rounding; the order matters.
            shot.dFNumber = NearestFNumber(target / 2.0 - 2.0, widest, model.dSmallestAperture);
            shot.dExposureSec =
                NearestSeconds(model, target - ApertureValue(shot.dFNumber), shot.dFNumber);
            break;
    }
}

}  // namespace

double ApertureValue(double fNumber) {
    return 2.0 * std::log2(fNumber);
}
double TimeValue(double seconds) {
    return -std::log2(seconds);
}

// Compensation is left out on purpose of the sum, so a shot compensated by +1 EV comes out near
// 2.0. Both exposure fields must be above 0, as PlanShot leaves them; the defaults of 0 would give
// NaN.
double ExposureGain(const SimShot& shot) {
    double used = ApertureValue(shot.dFNumber) + TimeValue(shot.dExposureSec);
    return std::pow(2.0, kSceneEv100 + std::log2(shot.nIso / 100.0) - used);
}

SimShot PlanShot(const SimModel& model, const psReleaseParams& block, uint32_t zoomPosition,
                 const std::string& owner, std::time_t taken) {
    SimShot shot;
    // The shot keeps a pointer, so the model must outlive it.
    shot.pModel = &model;
    shot.block = block;
    shot.nZoomPosition = zoomPosition;
    shot.dFocalMm = FocalLengthAt(model, zoomPosition);
    shot.tTaken = taken;
    shot.strOwner = owner;

    // Modes above Manual are read as Program, which keeps nShootingMode within 0..4.
    shot.nShootingMode = block.nShootingMode <= psShootingMode::kManual ? block.nShootingMode
                                                                        : psShootingMode::kProgram;
    shot.nIso = IsoOfCode(block.nIso);
    shot.nExposureCompThirds = ThirdsOfCode(block.nExposureComp);
    shot.nFlashCompThirds = ThirdsOfCode(block.nFlashComp);
    shot.bFlash = block.nFlash == psFlash::kOn;
    shot.bMacro = block.nMacro == psMacro::kOn;
    shot.nWhiteBalance =
        block.nWhiteBalance <= psWhiteBalance::kFlash ? block.nWhiteBalance : psWhiteBalance::kAuto;
    shot.nContrast = SignOf(block.nContrast);
    shot.nSaturation = SignOf(block.nSaturation);
    // The block counts sharpness the other way round: a positive value there becomes -1, low,
    // here.
    shot.nSharpness = -SignOf(block.nSharpness);

    shot.bRaw = block.nImageFormat == psImageFormat::kRaw;
    // Raw overrides the block's JPEG quality and size; the picture then has the large size
    // whatever the block asks for.
    if (shot.bRaw) {
        shot.nQuality = psQuality::kRaw;
        shot.nSizeCode = psImageSize::kLarge;
    } else {
        uint8_t q = block.nJpegQuality;
        shot.nQuality =
            (q == psQuality::kNormal || q == psQuality::kSuperfine) ? q : psQuality::kFine;
        shot.nSizeCode =
            block.nImageSize <= psImageSize::kSmall ? block.nImageSize : psImageSize::kLarge;
    }
    shot.size = PictureSize(model, shot.nSizeCode);
    shot.dSubjectDistanceM = shot.bMacro ? kCloseSubjectM : kMainSubjectM;

    // Must come after the decoding above, since it reads the mode, the ISO speed and the
    // compensation from the shot.
    PlanExposure(shot, WidestApertureAt(model, zoomPosition));
    return shot;
}

}  // namespace simcam

namespace simcam {

psReleaseParams InitialReleaseParams(const SimModel& model) {
    psReleaseParams block{};
    block.nCameraMode = 0x00;
    block.nJpegQuality = psQuality::kFine;
    block.nImageFormat = psImageFormat::kJpeg;
    block.nImageSize = psImageSize::kLarge;
    block.reserved4[0] = 0x01;
    block.nFlash = psFlash::kOff;
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kProgram;
    block.reserved10[0] = 0x03;
    block.nMacro = psMacro::kOff;
    block.reserved14[0] = 0x10;
    block.nWhiteBalance = psWhiteBalance::kAuto;
    block.reserved17[1] = 0x7F;
    block.nIso = kIsoCodes[1];
    // f/4.0 and 1/250 s add up to 4 + 7.97, almost the scene's EV 12 at ISO 100, so the starting
    // values suit the scene.
    block.nAv = kAvCodes[7];   // f/4.0
    block.nTv = kTvCodes[34];  // 1/250
    block.nExposureComp = block.nFlashComp = kCompensationCodes[6];
    block.reserved34[0] = 0x01;
    block.reserved42[0] = 0x5A;
    SetFocalLength(block, FocalLengthAt(model, 0));
    return block;
}

void SetFocalLength(psReleaseParams& block, double mm) {
    // Rounded rather than cut off, so a product just below a whole number does not lose a tenth:
    // 7.0 mm is stored as 70 over 10.
    block.nFocalNum = uint16_t(std::lround(mm * 10.0));
    block.nFocalDenom = 10;
}

}  // namespace simcam
