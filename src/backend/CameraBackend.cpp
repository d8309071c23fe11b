/*
 * Decides which setup library later connections use. SelectCameraBackend reads the stored setting,
 * lets the shared CCameraBackendChoice pick, and hands the result to psSelectSetupLibrary. After a
 * successful connection NoteCameraConnected feeds the selected library back into that choice,
 * which is how "auto" learns to stay with libgphoto2. The libraries are told apart by the address
 * of their psSetupApi.
 */
#include "backend/CameraBackend.h"

#include <strings.h>

#include <optional>
#include <utility>

#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpSetupApi.h"
#include "platform/CRegKey.h"
#include "psdk/psCCamera.h"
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

}  // namespace

const psSetupApi* ChooseCameraBackend(const std::string& setting, std::string* description) {
    // A temporary choice has no memory of earlier connections, so "auto" here depends on detection
    // alone.
    return CCameraBackendChoice().Choose(setting, description);
}

CCameraBackendChoice::CCameraBackendChoice(DetectFn detect) : m_detect(std::move(detect)) {
    if (!m_detect)
        m_detect = [](std::string* model) { return gpcam::IsSupportedCameraAttached(model); };
}

const psSetupApi* CCameraBackendChoice::Choose(const std::string& setting,
                                               std::string* description) {
    // A check made for an earlier choice is not this connection's.
    gpcam::ForgetCheckedCamera();
    const std::string gphoto2 = gpcam::SetupApi()->pszName;
    // The forced settings return before detection, so they neither look at the USB bus nor update
    // the remembered model.
    if (Is(setting, "simulated")) {
        Describe(description, kSimulatedText);
        return simcam::SetupApi();
    }
    if (Is(setting, "gphoto2") || Is(setting, "libgphoto2")) {
        Describe(description, gphoto2);
        return gpcam::SetupApi();
    }
    // Detection writes to a local, so a failed look cannot overwrite the model remembered from an
    // earlier one.
    std::string model;
    if (m_detect(&model)) {
        m_strRealModel = model;
        Describe(description, gphoto2 + " (" + model + ")");
        return gpcam::SetupApi();
    }
    // Reached when nothing was detected. After a G2 has connected, the text ends in "(PowerShot G2
    // not found on USB)"; the model is empty, and "camera" stands in, when the connection was made
    // under a forced setting.
    if (m_bRealCamera) {
        Describe(description, gphoto2 + " (" +
                                  (m_strRealModel.empty() ? "camera" : m_strRealModel) +
                                  " not found on USB)");
        return gpcam::SetupApi();
    }
    Describe(description, std::string(kSimulatedText) + " (no camera on USB)");
    return simcam::SetupApi();
}

void CCameraBackendChoice::OnConnected(const psSetupApi* setup) {
    // This is only ever set here, never cleared: a later connection to the simulated camera leaves
    // it true until Forget is called.
    if (setup == gpcam::SetupApi()) m_bRealCamera = true;
}

void CCameraBackendChoice::Forget() {
    m_bRealCamera = false;
    m_strRealModel.clear();
}

std::string ReadCameraBackendSetting() {
    using namespace platform;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kCameraBackendKeyPath, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return kAuto;
    const std::optional<std::string> setting = key.ReadText(kCameraBackendValueName);
    // An empty text counts as no setting.
    return setting && !setting->empty() ? *setting : kAuto;
}

bool WriteCameraBackendSetting(const std::string& setting) {
    using namespace platform;
    CRegKey key;
    // The text is stored unchecked; Choose treats a name it does not know as "auto".
    return key.Create(HKEY_CURRENT_USER, kCameraBackendKeyPath, KEY_SET_VALUE) == ERROR_SUCCESS &&
           key.WriteText(kCameraBackendValueName, setting);
}

CCameraBackendChoice& ProgramBackendChoice() {
    static CCameraBackendChoice choice;
    return choice;
}

const psSetupApi* SelectCameraBackend(std::string* description) {
    const psSetupApi* setup =
        ProgramBackendChoice().Choose(ReadCameraBackendSetting(), description);
    psSelectSetupLibrary(setup);
    return setup;
}

void NoteCameraConnected() {
    // Goes by the library selected at this moment, so it must be called before another selection
    // is made.
    ProgramBackendChoice().OnConnected(psSelectedSetupLibrary());
}

std::string CameraBackendFailureHint() {
    // The last error text belongs to libgphoto2, so it is used only when that library is the
    // selected one.
    return psSelectedSetupLibrary() == gpcam::SetupApi() ? gpcam::LastErrorText() : std::string();
}
