// How libgphoto2's result codes become the driver boundary's result codes,
// and the texts that explain them to the user.
#pragma once

#include <string>

#include "psdkinc/psErrorCodes.h"

namespace gpcam {

// Another program holds the camera's USB interface (a desktop's gvfs
// volume monitor, usually). A code of its own so the program can tell it
// from "no camera".
constexpr psResult kCameraInUse = psErr::Llsdk(psErr::COMM_PORT_IS_IN_USE);
constexpr psResult kCameraNotFound = psErr::Llsdk(psErr::DEVICE_NOT_FOUND);
constexpr psResult kConnectionLost = psErr::Llsdk(psErr::COMM_DISCONNECTED);
constexpr psResult kNotSupported = psErr::Llsdk(psErr::NOT_SUPPORTED);
constexpr psResult kInvalidParameter = psErr::Llsdk(psErr::INVALID_PARAMETER);
constexpr psResult kInvalidHandle = psErr::Llsdk(psErr::INVALID_HANDLE);
constexpr psResult kInvalidLength = psErr::Llsdk(psErr::INVALID_LENGTH);
// Control commands other than entering release mode and the transfer mode
// need the camera in release mode.
constexpr psResult kNotInReleaseMode = psErr::Llsdk(psErr::DEVICE_INVALID);

extern const char* const kCameraInUseText;

// The boundary's code for a libgphoto2 result (GP_OK gives 0).
psResult ResultFromGp(int gpResult);
// A text for the user: the in-use advice for a claimed device, otherwise
// libgphoto2's own words for the code followed by the camera library's
// explanation when it gave one.
std::string TextFromGp(int gpResult, const std::string& detail);
// A failure that means the camera has gone from the bus (cable pulled,
// camera switched off) rather than an operation it refused.
bool IsConnectionLost(int gpResult);

}  // namespace gpcam
