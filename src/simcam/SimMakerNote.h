// The Canon maker-note records of a shot: the camera-settings and shot-info
// arrays and the focal-length record, as the Exif maker note and the raw
// file's heap carry them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simcam/SimShot.h"

namespace simcam {

// Array indexes the program's attribute reader relies on.
namespace CameraSettingsIndex {
constexpr size_t kMacro = 1, kSelfTimer = 2, kQuality = 3, kFlash = 4, kDrive = 5;
constexpr size_t kRecordMode = 9, kImageSize = 10, kEasyMode = 11, kContrast = 13;
constexpr size_t kSaturation = 14, kSharpness = 15, kIso = 16, kMetering = 17;
constexpr size_t kFocusRange = 18, kExposureMode = 20, kMaxFocal = 23, kMinFocal = 24;
constexpr size_t kFocalUnits = 25, kMaxAperture = 26, kMinAperture = 27;
constexpr size_t kFlashActivity = 28, kFocusContinuous = 32, kStabiliser = 34;
constexpr size_t kCount = 46;
}  // namespace CameraSettingsIndex

namespace ShotInfoIndex {
constexpr size_t kBaseIso = 2, kTargetAperture = 4, kTargetExposure = 5;
constexpr size_t kExposureComp = 6, kWhiteBalance = 7, kFlashComp = 15;
constexpr size_t kSubjectDistance = 19, kFNumber = 21, kExposureTime = 22, kCameraType = 26;
constexpr size_t kCount = 34;
}  // namespace ShotInfoIndex

// An exposure value in Canon's 1/32-EV code, with thirds as 0x0C and 0x14,
// as a 16-bit two's-complement value.
uint16_t CanonEv(double ev);

std::vector<uint16_t> CameraSettings(const SimShot& shot);
std::vector<uint16_t> ShotInfo(const SimShot& shot);
// Focal type, focal length (tenths of mm) and focal-plane size (1/1000 in).
std::vector<uint16_t> FocalLengthRecord(const SimShot& shot);

// "Canon PowerShot G2", as the camera names itself in its pictures.
std::string ExifModelName(const SimShot& shot);
// "YYYY:MM:DD HH:MM:SS" in local time.
std::string ExifDateTime(std::time_t time);

}  // namespace simcam
