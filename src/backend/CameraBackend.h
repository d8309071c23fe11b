// Which camera the program talks to: the simulated PowerShot or real
// cameras over libgphoto2, by the user's setting.
#pragma once

#include <functional>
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

// The choice for one run of the program. Once a real camera has connected
// through libgphoto2, "auto" keeps to libgphoto2: a camera that powered
// itself off, or whose cable came out, is "no camera" until it is back,
// never the simulated camera saving its pictures in the user's folder.
class CCameraBackendChoice {
public:
    // Whether a supported camera is on USB now, and its model.
    using DetectFn = std::function<bool(std::string* model)>;
    // Without `detect`, libgphoto2's detection, whose outcome the connection
    // that follows takes instead of detecting again (gpcam::CheckCamera).
    explicit CCameraBackendChoice(DetectFn detect = {});

    // As ChooseCameraBackend, but "auto" after a real camera has connected
    // chooses libgphoto2 whether or not the camera is found.
    const psSetupApi* Choose(const std::string& setting, std::string* description);
    // A connection through `setup` succeeded.
    void OnConnected(const psSetupApi* setup);
    // The user chose again: "auto" looks for a camera afresh.
    void Forget();
    bool RealCameraConnected() const { return m_bRealCamera; }

private:
    DetectFn m_detect;
    bool m_bRealCamera = false;
    std::string m_strRealModel;  // as detected when it was chosen
};

// The stored setting; "auto" when it is missing or not a text. When the
// user hive cannot be read (another program holds it), the setting this
// process read last, or "auto" before any, with `failure` (when given) set
// to the reason; ERROR_SUCCESS otherwise.
std::string ReadCameraBackendSetting(long* failure = nullptr);
// Stores the setting; false when the registry refuses or keeps nothing
// beyond this run.
bool WriteCameraBackendSetting(const std::string& setting);

// The program's one choice, shared by every connection of this run.
CCameraBackendChoice& ProgramBackendChoice();

// What the program and the command line call at start (and again before a
// connection to look for a camera plugged in since): reads the setting,
// chooses through ProgramBackendChoice, and selects the library for every
// connection from now on (psSelectSetupLibrary). Returns the library chosen.
const psSetupApi* SelectCameraBackend(std::string* description);
// Tells ProgramBackendChoice that the connection just made succeeded.
void NoteCameraConnected();

// What the selected backend can add when a connection failed, e.g. how to
// free a camera another program holds; "" when it has nothing to add.
std::string CameraBackendFailureHint();
