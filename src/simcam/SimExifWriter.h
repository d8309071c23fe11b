// The Exif block of the simulator's JPEGs: IFD0 (make, model, date), the
// Exif IFD (exposure, aperture, compensation, distance, metering, focal
// length, pixel size) and the Canon maker note (camera settings, shot info,
// firmware, owner), all little-endian, written by hand so that every offset
// is known and the block stays small.
#pragma once

#include <cstdint>
#include <vector>

#include "simcam/SimFaults.h"
#include "simcam/SimShot.h"

namespace simcam {

// Exif tags written.
namespace ExifTag {
constexpr uint16_t kMake = 0x010F, kModel = 0x0110, kOrientation = 0x0112;
constexpr uint16_t kXResolution = 0x011A, kYResolution = 0x011B, kResolutionUnit = 0x0128;
constexpr uint16_t kDateTime = 0x0132, kYCbCrPositioning = 0x0213, kExifIfd = 0x8769;
constexpr uint16_t kExposureTime = 0x829A, kFNumber = 0x829D, kExifVersion = 0x9000;
constexpr uint16_t kDateTimeOriginal = 0x9003, kDateTimeDigitized = 0x9004;
constexpr uint16_t kComponents = 0x9101, kShutterSpeedValue = 0x9201, kApertureValue = 0x9202;
constexpr uint16_t kExposureBias = 0x9204, kMaxApertureValue = 0x9205;
constexpr uint16_t kSubjectDistance = 0x9206, kMeteringMode = 0x9207, kFlash = 0x9209;
constexpr uint16_t kFocalLength = 0x920A, kMakerNote = 0x927C, kFlashpixVersion = 0xA000;
constexpr uint16_t kColorSpace = 0xA001, kPixelX = 0xA002, kPixelY = 0xA003;
constexpr uint16_t kSensingMethod = 0xA217, kCustomRendered = 0xA401, kExposureMode = 0xA402;
constexpr uint16_t kWhiteBalance = 0xA403, kSceneCaptureType = 0xA406;
}  // namespace ExifTag

namespace CanonTag {
constexpr uint16_t kCameraSettings = 1, kFocalLength = 2, kShotInfo = 4, kImageType = 6;
constexpr uint16_t kFirmware = 7, kOwner = 9;
}  // namespace CanonTag

// The APP1 payload: "Exif\0\0" followed by the TIFF data. `damage` breaks
// it on purpose (a fault of the simulator).
std::vector<uint8_t> BuildExif(const SimShot& shot, SimExifDamage damage = SimExifDamage::None);

// The exposure time as the camera writes it: tenths of a second from 0.3 s
// up (3/10, 13/10, 8/1), whole fractions below (1/4, 1/125).
struct SimRational {
    uint32_t nNum, nDen;
};
SimRational ExposureRational(double seconds);

}  // namespace simcam
