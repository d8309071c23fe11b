// The 48-byte block of shooting settings read from the camera (Control
// command 10) and sent back (command 7), with every encoding the program uses.
// Bytes that are not named here are reserved: the program passes them back as
// the camera gave them.
#pragma once

#include <array>
#include <cstddef>

#include "psdkinc/psTypes.h"

struct psReleaseParams {
    uint8_t nCameraMode;     // 0: left as read; commands 16 and 18 need 0x20
    uint8_t nJpegQuality;    // 1: psQuality
    uint8_t nImageFormat;    // 2: psImageFormat
    uint8_t nImageSize;      // 3: psImageSize
    uint8_t reserved4[2];    // 4-5
    uint8_t nFlash;          // 6: 2 on, 0 off
    uint8_t nZero7;          // 7: always written 0
    uint8_t nShootingMode;   // 8: psShootingMode
    uint8_t nShootingMode2;  // 9: same value as offset 8
    uint8_t reserved10[3];   // 10-12
    uint8_t nMacro;          // 13: 3 on, 1 off
    uint8_t reserved14[2];   // 14-15
    uint8_t nWhiteBalance;   // 16: 0 Auto .. 5 Flash
    uint8_t reserved17[3];   // 17-19
    int8_t nContrast;        // 20: -1 low, 0 normal, 1 high
    int8_t nSaturation;      // 21: -1 low, 0 normal, 1 high
    int8_t nSharpness;       // 22: 1 low, 0 normal, -1 high (opposite sign)
    uint8_t reserved23[3];   // 23-25
    uint16_t nIso;           // 26: kIsoCodes
    uint16_t nAv;            // 28: kAvCodes
    uint16_t nTv;            // 30: kTvCodes
    uint8_t nExposureComp;   // 32: kCompensationCodes
    uint8_t nFlashComp;      // 33: kCompensationCodes
    uint8_t reserved34[6];   // 34-39
    uint16_t nFocalNum;      // 40: focal length numerator, read only
    uint8_t reserved42[4];   // 42-45
    uint16_t nFocalDenom;    // 46: focal length denominator, read only
};

static_assert(sizeof(psReleaseParams) == 48);
static_assert(offsetof(psReleaseParams, nJpegQuality) == 1);
static_assert(offsetof(psReleaseParams, nImageFormat) == 2);
static_assert(offsetof(psReleaseParams, nImageSize) == 3);
static_assert(offsetof(psReleaseParams, nFlash) == 6);
static_assert(offsetof(psReleaseParams, nZero7) == 7);
static_assert(offsetof(psReleaseParams, nShootingMode) == 8);
static_assert(offsetof(psReleaseParams, nShootingMode2) == 9);
static_assert(offsetof(psReleaseParams, nMacro) == 13);
static_assert(offsetof(psReleaseParams, nWhiteBalance) == 16);
static_assert(offsetof(psReleaseParams, nContrast) == 20);
static_assert(offsetof(psReleaseParams, nSaturation) == 21);
static_assert(offsetof(psReleaseParams, nSharpness) == 22);
static_assert(offsetof(psReleaseParams, nIso) == 26);
static_assert(offsetof(psReleaseParams, nAv) == 28);
static_assert(offsetof(psReleaseParams, nTv) == 30);
static_assert(offsetof(psReleaseParams, nExposureComp) == 32);
static_assert(offsetof(psReleaseParams, nFlashComp) == 33);
static_assert(offsetof(psReleaseParams, nFocalNum) == 40);
static_assert(offsetof(psReleaseParams, nFocalDenom) == 46);

namespace psQuality {
constexpr uint8_t kNormal = 2;
constexpr uint8_t kFine = 3;
constexpr uint8_t kRaw = 4;
constexpr uint8_t kSuperfine = 5;
}  // namespace psQuality

namespace psImageFormat {
constexpr uint8_t kJpeg = 1;
constexpr uint8_t kRaw = 2;
}  // namespace psImageFormat

namespace psImageSize {
constexpr uint8_t kLarge = 0;
constexpr uint8_t kMedium = 1;
constexpr uint8_t kSmall = 2;
}  // namespace psImageSize

namespace psShootingMode {
constexpr uint8_t kAuto = 0;
constexpr uint8_t kProgram = 1;
constexpr uint8_t kTv = 2;
constexpr uint8_t kAv = 3;
constexpr uint8_t kManual = 4;
}  // namespace psShootingMode

namespace psFlash {
constexpr uint8_t kOff = 0;
constexpr uint8_t kOn = 2;
}  // namespace psFlash

namespace psMacro {
constexpr uint8_t kOff = 1;
constexpr uint8_t kOn = 3;
}  // namespace psMacro

namespace psWhiteBalance {
constexpr uint8_t kAuto = 0;
constexpr uint8_t kDaylight = 1;
constexpr uint8_t kCloudy = 2;
constexpr uint8_t kTungsten = 3;
constexpr uint8_t kFluorescent = 4;
constexpr uint8_t kFlash = 5;
}  // namespace psWhiteBalance

// Contrast and saturation: low -1, normal 0, high 1. Sharpness has the
// opposite sign.
namespace psTone {
constexpr int8_t kLow = -1;
constexpr int8_t kNormal = 0;
constexpr int8_t kHigh = 1;
constexpr int8_t kSharpnessLow = 1;
constexpr int8_t kSharpnessHigh = -1;
}  // namespace psTone

// One entry of the size/quality list: offsets 3, 1 and 2.
struct psSizeQuality {
    uint8_t nSize;
    uint8_t nQuality;
    uint8_t nFormat;
};

// By the index of the main window's Size/Quality list: CCD Raw, then
// Large, Medium and Small, each Superfine, Fine and Normal.
inline constexpr std::array<psSizeQuality, 10> kSizeQualityTable = {{
    {psImageSize::kLarge, psQuality::kRaw, psImageFormat::kRaw},
    {psImageSize::kLarge, psQuality::kSuperfine, psImageFormat::kJpeg},
    {psImageSize::kLarge, psQuality::kFine, psImageFormat::kJpeg},
    {psImageSize::kLarge, psQuality::kNormal, psImageFormat::kJpeg},
    {psImageSize::kMedium, psQuality::kSuperfine, psImageFormat::kJpeg},
    {psImageSize::kMedium, psQuality::kFine, psImageFormat::kJpeg},
    {psImageSize::kMedium, psQuality::kNormal, psImageFormat::kJpeg},
    {psImageSize::kSmall, psQuality::kSuperfine, psImageFormat::kJpeg},
    {psImageSize::kSmall, psQuality::kFine, psImageFormat::kJpeg},
    {psImageSize::kSmall, psQuality::kNormal, psImageFormat::kJpeg},
}};

// A preview shot is always small, fine JPEG.
inline constexpr psSizeQuality kPreviewSizeQuality = {psImageSize::kSmall, psQuality::kFine,
                                                      psImageFormat::kJpeg};

// ISO 50, 100, 200, 400 by list index.
inline constexpr std::array<uint16_t, 4> kIsoCodes = {0x40, 0x48, 0x50, 0x58};
inline constexpr std::array<int, 4> kIsoSpeeds = {50, 100, 200, 400};

// Aperture by Av list index; index 0 (automatic) has no code.
inline constexpr std::array<uint16_t, 14> kAvCodes = {0,    0x18, 0x1B, 0x1D, 0x20, 0x23, 0x25,
                                                      0x28, 0x2C, 0x2D, 0x30, 0x33, 0x35, 0x38};
inline constexpr std::array<double, 14> kAvFNumbers = {0.0, 2.0, 2.2, 2.5, 2.8, 3.2, 3.5,
                                                       4.0, 4.5, 5.0, 5.6, 6.3, 7.1, 8.0};

// Shutter speed by Tv list index (1 = 8 s .. 40 = 1/1000 s); index 0 is automatic.
inline constexpr std::array<uint16_t, 41> kTvCodes = {
    0,    0x20, 0x23, 0x25, 0x28, 0x2B, 0x2D, 0x30, 0x34, 0x35, 0x38, 0x3B, 0x3D, 0x40,
    0x43, 0x45, 0x48, 0x4B, 0x4D, 0x50, 0x53, 0x55, 0x58, 0x5B, 0x5D, 0x60, 0x63, 0x65,
    0x68, 0x6B, 0x6D, 0x70, 0x73, 0x75, 0x78, 0x7B, 0x7D, 0x80, 0x83, 0x85, 0x88};
inline constexpr std::array<double, 41> kTvSeconds = {
    0.0,       8.0,       6.0,       5.0,       4.0,       3.2,       2.5,
    2.0,       1.6,       1.3,       1.0,       0.8,       0.6,       0.5,
    0.4,       0.3,       1.0 / 4,   1.0 / 5,   1.0 / 6,   1.0 / 8,   1.0 / 10,
    1.0 / 13,  1.0 / 15,  1.0 / 20,  1.0 / 25,  1.0 / 30,  1.0 / 40,  1.0 / 50,
    1.0 / 60,  1.0 / 80,  1.0 / 100, 1.0 / 125, 1.0 / 160, 1.0 / 200, 1.0 / 250,
    1.0 / 320, 1.0 / 400, 1.0 / 500, 1.0 / 640, 1.0 / 800, 1.0 / 1000};

// Exposure and flash exposure compensation by list index (-2 EV .. +2 EV in
// thirds); 0 EV, index 6, is 0x18. The code falls as the compensation rises.
inline constexpr std::array<uint8_t, 13> kCompensationCodes = {
    0x28, 0x25, 0x23, 0x20, 0x1D, 0x1B, 0x18, 0x15, 0x13, 0x10, 0x0D, 0x0B, 0x08};
// The same steps in thirds of an EV.
inline constexpr std::array<int, 13> kCompensationThirds = {-6, -5, -4, -3, -2, -1, 0,
                                                            1,  2,  3,  4,  5,  6};

// Index of a code in a table, or -1.
template <typename T, size_t N>
constexpr int psIndexOfCode(const std::array<T, N>& table, unsigned code, size_t first = 0) {
    for (size_t i = first; i < N; ++i)
        if (table[i] == code) return static_cast<int>(i);
    return -1;
}
