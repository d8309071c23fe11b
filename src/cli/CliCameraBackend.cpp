#include "cli/CliCameraBackend.h"

#include "cli/CCliSimFaults.h"
#include "platform/DebugOutput.h"
#include "psdk/psCCamera.h"
#include "psdkinc/psEvents.h"
#include "simcam/SimCamera.h"

namespace {

// Beyond the camera's own shutter lag and processing time.
constexpr std::chrono::milliseconds kSilenceMargin{30000};

}  // namespace

CCliCameraBackend StartCameraBackend(bool trace) {
    if (!trace) platform::SetDebugSink([](const char*) {});
    const simcam::SimConfig config = simcam::LoadConfig();
    simcam::SetConfig(config);
    const CCliSimFaults faults = LoadCliSimFaults();
    ApplyCliSimFaults(faults);
    psSelectSetupLibrary(simcam::SetupApi());

    CCliCameraBackend backend;
    backend.shotSilence = kSilenceMargin + std::chrono::milliseconds(config.nShutterLagMs) +
                          std::chrono::milliseconds(config.nProcessingMs);
    backend.bLoseUsbOnNextRelease = faults.bLoseUsbOnNextRelease;
    return backend;
}

void LoseUsbConnection() {
    simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
}
