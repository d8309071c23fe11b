/*
 * Maps the user's setting to a setup library and selects it for the connections that follow.
 * SelectCameraBackend reads the setting, asks the program's one CCameraBackendChoice and selects
 * the result; after a successful connection NoteCameraConnected reports back, which makes later
 * "auto" choices stay with the real camera. That choice and the setting last read live as long as
 * the process.
 */
#include "backend/CameraBackend.h"

#include <strings.h>

#include <optional>
#include <utility>

#include "backend/RealCameraModule.h"
#include "platform/CRegKey.h"
#include "psdk/psCCamera.h"
#include "psdk/psCException.h"
#include "simcam/SimCamera.h"

const char* const kCameraBackendKeyPath = "SOFTWARE\\OrvalentSystems\\ShotLinker\\Camera";
const char* const kCameraBackendValueName = "Backend";

namespace {

constexpr const char* kAuto = "auto";
constexpr const char* kSimulatedText = "simulated camera";

bool Is(const std::string& setting, const char* name) {
    return strcasecmp(setting.c_str(), name) == 0;
}

void Describe(std::string* description, const std::string& text) {
    if (description != nullptr) *description = text;
}

bool IsRealCameraSetup(const psSetupApi* setup) {
    const GpModuleApi* real = OpenRealCameraModule();
    return setup != nullptr && real != nullptr && setup == real->setupApi();
}

}  // namespace

const psSetupApi* ChooseCameraBackend(const std::string& setting, std::string* description) {
    // A temporary choice has no connection to remember, so "auto" depends here on detection alone.
    return CCameraBackendChoice().Choose(setting, description);
}

CCameraBackendChoice::CCameraBackendChoice(DetectFn detect) : m_detect(std::move(detect)) {
    if (!m_detect)
        m_detect = [](std::string* model) {
            const GpModuleApi* real = RealCameraModule();
            return real != nullptr && real->isSupportedCameraAttached(KeepModuleText, model) != 0;
        };
}

const psSetupApi* CCameraBackendChoice::Choose(const std::string& setting,
                                               std::string* description) {
    // A check made for an earlier choice is not this connection's.
    if (const GpModuleApi* real = OpenRealCameraModule()) real->forgetCheckedCamera();
    // Answered before RealCameraModule is called, so this setting does not load the module.
    if (Is(setting, "simulated")) {
        Describe(description, kSimulatedText);
        return simcam::SetupApi();
    }
    // Every other setting may mean a real camera: without the module that
    // serves them, the connection fails and says why, whatever is on USB.
    std::string error;
    const GpModuleApi* real = RealCameraModule(&error);
    if (real == nullptr) {
        const psSetupApi* unavailable = UnavailableRealCameraSetup();
        Describe(description, std::string(unavailable->pszName) + " (" + error + ")");
        return unavailable;
    }
    const psSetupApi* gpSetup = real->setupApi();
    const std::string gphoto2 = gpSetup->pszName;
    // A forced backend skips detection, so m_strRealModel is not filled in here.
    if (Is(setting, "gphoto2") || Is(setting, "libgphoto2")) {
        Describe(description, gphoto2);
        return gpSetup;
    }
    std::string model;
    if (m_detect(&model)) {
        // Kept for the status line after the camera has gone: "libgphoto2 (PowerShot G2)" can
        // later become "libgphoto2 (PowerShot G2 not found on USB)".
        m_strRealModel = model;
        Describe(description, gphoto2 + " (" + model + ")");
        return gpSetup;
    }
    // The model is empty when the connection was made under a forced "gphoto2" without an earlier
    // detection; the text then says "camera not found on USB".
    if (m_bRealCamera) {
        Describe(description, gphoto2 + " (" +
                                  (m_strRealModel.empty() ? "camera" : m_strRealModel) +
                                  " not found on USB)");
        return gpSetup;
    }
    Describe(description, std::string(kSimulatedText) + " (no camera on USB)");
    return simcam::SetupApi();
}

void CCameraBackendChoice::OnConnected(const psSetupApi* setup) {
    // Only ever sets the flag: a later connection to the simulated camera does not clear it,
    // Forget does.
    if (IsRealCameraSetup(setup)) m_bRealCamera = true;
}

void CCameraBackendChoice::Forget() {
    m_bRealCamera = false;
    m_strRealModel.clear();
}

namespace {

// The setting as this process read it last; "" before the first good read.
std::string& LastReadBackendSetting() {
    static std::string setting;
    return setting;
}

}  // namespace

std::string ReadCameraBackendSetting(long* failure) {
    using namespace platform;
    long ignored = ERROR_SUCCESS;
    // Refers to the caller's variable or to the local one, so the code below can set it without
    // testing for null.
    long& result = failure ? *failure : ignored;
    CRegKey key;
    result = key.Open(HKEY_CURRENT_USER, kCameraBackendKeyPath, KEY_QUERY_VALUE);
    std::optional<std::string> setting;
    if (result == ERROR_SUCCESS)
        setting = key.ReadText(kCameraBackendValueName, CRegKey::kAnySize, &result);
    // A hive another program holds says nothing about the setting: the one
    // read before stays in force, never a switch to another camera.
    if (CRegKey::CouldNotRead(result)) {
        // Empty only before the first good read, because a good read that finds no setting stores
        // "auto".
        const std::string& last = LastReadBackendSetting();
        return last.empty() ? kAuto : last;
    }
    // A missing key or value is an ordinary state, not a failure, so its code is not handed to the
    // caller.
    result = ERROR_SUCCESS;
    LastReadBackendSetting() = setting && !setting->empty() ? *setting : kAuto;
    return LastReadBackendSetting();
}

bool WriteCameraBackendSetting(const std::string& setting) {
    using namespace platform;
    CRegKey key;
    // The flush counts towards the result: a value that was written but could not be flushed is
    // reported as false.
    return key.Create(HKEY_CURRENT_USER, kCameraBackendKeyPath, KEY_SET_VALUE) == ERROR_SUCCESS &&
           key.WriteText(kCameraBackendValueName, setting) && key.Flush() == ERROR_SUCCESS;
}

CCameraBackendChoice& ProgramBackendChoice() {
    static CCameraBackendChoice choice;
    return choice;
}

namespace {

// The real camera's sentence for its last failure; the simulated camera's
// codes are the texts the program has.
std::string RealCameraFailureText() {
    return IsRealCameraSetup(psSelectedSetupLibrary()) ? CameraBackendFailureHint() : "";
}

}  // namespace

const psSetupApi* SelectCameraBackend(std::string* description) {
    // The function is handed over, not its text, so it looks at the library selected at the time
    // it is called.
    psSetDriverFailureText(RealCameraFailureText);
    const psSetupApi* setup =
        ProgramBackendChoice().Choose(ReadCameraBackendSetting(), description);
    psSelectSetupLibrary(setup);
    return setup;
}

void NoteCameraConnected() {
    // Credits whichever library is selected now, so call this before SelectCameraBackend runs
    // again.
    ProgramBackendChoice().OnConnected(psSelectedSetupLibrary());
}

std::string CameraBackendFailureHint() {
    const psSetupApi* selected = psSelectedSetupLibrary();
    // Tested first because the module is not open in this case and cannot be asked for its last
    // error.
    if (selected == UnavailableRealCameraSetup())
        return "Real cameras cannot be used: " + RealCameraModuleError() +
               ". Reinstall ShotLinker, or choose the simulated camera.";
    std::string text;
    if (IsRealCameraSetup(selected)) OpenRealCameraModule()->lastErrorText(KeepModuleText, &text);
    return text;
}
