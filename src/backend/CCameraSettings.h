// The camera settings the user chooses in the program's "Camera settings"
// window (the system menu) and that the command line reads too: which
// camera backend, whether an unattended time-lapse keeps going after a
// lost camera, and for real cameras which one, whether shots stay on its
// card and the debug log. Stored beside the backend setting, under the user hive's key
// kCameraBackendKeyPath.
#pragma once

#include <string>
#include <vector>

struct CCameraSettings {
    // "auto", "simulated" or "gphoto2" (see ChooseCameraBackend).
    std::string strBackend = "auto";
    // After a lost connection or a camera error, a time-lapse reconnects at
    // every tick for up to this many minutes instead of being abandoned.
    bool bKeepGoing = false;
    int nKeepGoingMinutes = 10;
    // A real camera: the USB port of the one to use ("usb:001,005"), "" for
    // the first one found.
    std::string strPort;
    // Shots stay on the camera's card once saved (by default they are
    // deleted from it, so a long time-lapse does not fill the card).
    bool bKeepOnCard = false;
    // libgphoto2's debug log, with the program's trace lines, goes to this
    // file (a drive-letter path, as the program keeps paths); "" for none.
    std::string strDebugLog;

    bool operator==(const CCameraSettings&) const = default;
};

// The longest keep-going time the window accepts: a day.
constexpr int kMaxKeepGoingMinutes = 24 * 60;

// Values that are missing, of another type or out of range keep their
// defaults.
CCameraSettings LoadCameraSettings();
// False when the registry refuses.
bool SaveCameraSettings(const CCameraSettings& settings);

// Puts the real-camera settings in force for the connections that follow:
// the port, keeping shots on the card, and the debug log (started, moved or
// stopped; while it runs the program's trace lines go to it as well). False,
// with `error` set, when the log file cannot be written.
bool ApplyRealCameraSettings(const CCameraSettings& settings, std::string* error);

// A real camera on the bus, for the user to choose: libgphoto2's model name
// without the maker ("PowerShot G2") and its port.
struct CRealCamera {
    std::string strModel;
    std::string strPort;
};
std::vector<CRealCamera> FindRealCameras();
