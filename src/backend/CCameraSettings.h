// The camera settings the user chooses in the program's "Camera settings"
// window (the system menu) and that the command line reads too: which
// camera backend, and whether an unattended time-lapse keeps going after a
// lost camera. Stored beside the backend setting, under the user hive's key
// kCameraBackendKeyPath.
#pragma once

#include <string>

struct CCameraSettings {
    // "auto", "simulated" or "gphoto2" (see ChooseCameraBackend).
    std::string strBackend = "auto";
    // After a lost connection or a camera error, a time-lapse reconnects at
    // every tick for up to this many minutes instead of being abandoned.
    bool bKeepGoing = false;
    int nKeepGoingMinutes = 10;

    bool operator==(const CCameraSettings&) const = default;
};

// The longest keep-going time the window accepts: a day.
constexpr int kMaxKeepGoingMinutes = 24 * 60;

// Values that are missing, of another type or out of range keep their
// defaults.
CCameraSettings LoadCameraSettings();
// False when the registry refuses.
bool SaveCameraSettings(const CCameraSettings& settings);
