// One shot as the camera takes it: the settings block decoded, with the
// exposure the camera actually chose in the automatic modes. Everything the
// pictures and their Exif blocks show comes from here.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "psdkinc/psReleaseParams.h"
#include "simcam/SimModels.h"

namespace simcam {

// The scene in front of the camera.
constexpr double kSceneEv100 = 12.0;          // light level: f/4, 1/250 s at ISO 100
constexpr double kSceneLightKelvin = 5500.0;  // daylight
constexpr double kMainSubjectM = 6.0;         // the grey card the camera focuses on
constexpr double kCloseSubjectM = 0.35;       // the flower in the corner, sharp only in macro

struct SimShot {
    const SimModel* pModel = nullptr;
    psReleaseParams block{};  // as the camera held it at the release
    uint32_t nZoomPosition = 0;
    double dFocalMm = 0;

    uint8_t nShootingMode = psShootingMode::kProgram;  // 0..4
    double dExposureSec = 0;                           // exposure actually used
    double dFNumber = 0;
    int nIso = 100;
    int nExposureCompThirds = 0;
    int nFlashCompThirds = 0;
    bool bFlash = false;
    bool bMacro = false;
    uint8_t nWhiteBalance = psWhiteBalance::kAuto;  // 0..5
    int nContrast = 0;                              // -1 low, 0 normal, 1 high
    int nSaturation = 0;                            // -1 low, 0 normal, 1 high
    int nSharpness = 0;  // -1 low, 0 normal, 1 high (not the block's sign)

    bool bRaw = false;
    uint8_t nQuality = psQuality::kFine;  // 2, 3, 4 (raw) or 5
    uint8_t nSizeCode = psImageSize::kLarge;
    SimPictureSize size{};
    double dSubjectDistanceM = kMainSubjectM;

    std::time_t tTaken = 0;
    std::string strOwner;
};

// Decodes the block and plans the exposure: Auto and Program choose both
// shutter speed and aperture, Tv the aperture, Av the shutter speed, all
// from the scene's light, the ISO speed and the exposure compensation;
// Manual uses what was set. Unknown codes are read as the 1/8-EV steps they
// lie on; apertures are held within the lens's range at the zoom position.
SimShot PlanShot(const SimModel& model, const psReleaseParams& block, uint32_t zoomPosition,
                 const std::string& owner, std::time_t taken);

// Exposure-value arithmetic (APEX).
double ApertureValue(double fNumber);
double TimeValue(double seconds);
// Linear brightness of the grey card relative to a correct exposure:
// 1.0 when the exposure fits the scene, 2.0 one stop over.
double ExposureGain(const SimShot& shot);

}  // namespace simcam

namespace simcam {

// The block a camera holds when it is switched on: large fine JPEG,
// Program, ISO 100, f/4.0, 1/250 s, no compensation, flash and macro off,
// auto white balance, the focal length of the widest zoom; the bytes the
// program does not interpret hold the camera's own values.
psReleaseParams InitialReleaseParams(const SimModel& model);
// Offsets 40 and 46: focal length in tenths of a millimetre over 10.
void SetFocalLength(psReleaseParams& block, double mm);

}  // namespace simcam
