// Which camera the program talks to: the simulated PowerShot or real
// cameras over libgphoto2, by the user's setting.
#pragma once

#include <string>

#include "psdkinc/psSetup.h"

// The user-hive key and value of the setting, a text: "auto" (the
// default), "simulated" or "gphoto2".
extern const char* const kCameraBackendKeyPath;
extern const char* const kCameraBackendValueName;

// The setup library for a setting. "simulated" and "gphoto2" (also
// "libgphoto2") force one; "auto", and any other text, uses libgphoto2 when
// a supported camera is on USB now and the simulated camera otherwise.
// Settings are compared without regard to case. `description`, when given,
// receives what the status line shows, e.g. "simulated camera" or
// "libgphoto2 (PowerShot G2)".
const psSetupApi* ChooseCameraBackend(const std::string& setting, std::string* description);

// The stored setting; "auto" when it is missing or not a text.
std::string ReadCameraBackendSetting();
// Stores the setting; false when the registry refuses.
bool WriteCameraBackendSetting(const std::string& setting);

// What the program and the command line call at start (and again before a
// connection to look for a camera plugged in since): reads the setting,
// chooses, and selects the library for every connection from now on
// (psSelectSetupLibrary). Returns the library chosen.
const psSetupApi* SelectCameraBackend(std::string* description);
