/*
 * Prepares the camera side of a shooting command and selects its backend. StartCameraBackend comes
 * first: it loads the stored configuration and faults, hands them to the simulated camera, and
 * returns the values that ChooseBackendForConnection later needs to select a setup library. That
 * selection is held outside this code; SimulatedCameraSelected and LoseUsbConnection look it up at
 * each call, so their behaviour follows the latest choice.
 */
#include "cli/CliCameraBackend.h"

#include <strings.h>

#include "backend/CameraBackend.h"
#include "cli/CCliSimFaults.h"
#include "cli/CCliUnreadableStore.h"
#include "platform/DebugOutput.h"
#include "platform/Registry.h"
#include "psdk/psCCamera.h"
#include "psdkinc/psEvents.h"
#include "simcam/SimCamera.h"

namespace {

// Beyond the camera's own shutter lag and processing time.
constexpr std::chrono::milliseconds kSilenceMargin{30000};

}  // namespace

bool IsCameraBackendSetting(const std::string& setting) {
    for (const char* name : {"auto", "simulated", "gphoto2"})
        if (strcasecmp(setting.c_str(), name) == 0) return true;
    return false;
}

CCliCameraBackend StartCameraBackend(const std::string& setting, bool trace) {
    if (!trace) platform::SetDebugSink([](const char*) {});
    // The simulated camera as it was configured last, whether or not it is
    // the camera in the end.
    long failure = platform::ERROR_SUCCESS;
    const simcam::SimConfig config = simcam::LoadConfig(&failure);
    if (failure != platform::ERROR_SUCCESS)
        throw CCliUnreadableStore("simulated camera's configuration");
    simcam::SetConfig(config);
    const CCliSimFaults faults = LoadCliSimFaults(&failure);
    if (failure != platform::ERROR_SUCCESS) throw CCliUnreadableStore("camera faults");
    ApplyCliSimFaults(faults);

    CCliCameraBackend backend;
    // With a shutter lag of 500 ms and 1500 ms of processing this gives 30000 + 500 + 1500 = 32000
    // ms, so a slow configuration is not taken for a lost camera.
    backend.shotSilence = kSilenceMargin + std::chrono::milliseconds(config.nShutterLagMs) +
                          std::chrono::milliseconds(config.nProcessingMs);
    backend.bLoseUsbOnNextRelease = faults.bLoseUsbOnNextRelease;
    backend.strSetting = setting;
    return backend;
}

std::string ChooseBackendForConnection(const CCliCameraBackend& backend) {
    std::string description;
    // An empty setting stands for the stored one; only an override goes through Choose.
    if (backend.strSetting.empty())
        SelectCameraBackend(&description);
    else
        psSelectSetupLibrary(ProgramBackendChoice().Choose(backend.strSetting, &description));
    return description;
}

bool SimulatedCameraSelected() {
    return psSelectedSetupLibrary() == simcam::SetupApi();
}

void LoseUsbConnection() {
    // Only the simulated camera has a cable to pull.
    if (SimulatedCameraSelected())
        simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
}
