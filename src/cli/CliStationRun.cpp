// shotlinker-cli station run FILE: the station until SIGTERM or SIGINT,
// which let the picture on its way be saved, write the record's end line
// and exit 0. This is the systemd unit's ExecStart.
#include <signal.h>

#include <atomic>
#include <memory>
#include <string>

#include "backend/CCameraSettings.h"
#include "backend/CRealCameraCard.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliExitCodes.h"
#include "cli/CliStation.h"
#include "platform/Clock.h"
#include "settings/CSettingsStore.h"
#include "station/CStation.h"
#include "station/CStationShooter.h"
#include "station/CSystemdNotifier.h"
#include "station/ReadStationFile.h"
#include "station/RunStation.h"
#include "station/StationLog.h"
#include "station/UsbReset.h"
#include "web/CStationWeb.h"

namespace {

std::atomic<int> g_nStopSignal{0};

void OnStopSignal(int signal) {
    g_nStopSignal.store(signal);
}

// SIGTERM (systemd's stop) and SIGINT only set the flag the loop looks at;
// a hook that is gone does not end the station through SIGPIPE.
class CStopSignals {
public:
    CStopSignals() {
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &m_term);
        sigaction(SIGINT, &action, &m_int);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_pipe);
    }
    ~CStopSignals() {
        sigaction(SIGTERM, &m_term, nullptr);
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGPIPE, &m_pipe, nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    struct sigaction m_term {};
    struct sigaction m_int {};
    struct sigaction m_pipe {};
};

// The camera's port for the connections that follow: the file's, while a
// device is on it; otherwise the first supported camera found, so a camera
// replugged onto another port is found again.
void ChoosePort(const CStationFile& file) {
    CCameraSettings settings = LoadCameraSettings();
    settings.strPort = file.strPort;
    if (!file.strPort.empty() && ::access(UsbDeviceNode(file.strPort).c_str(), F_OK) != 0)
        settings.strPort.clear();
    std::string error;
    ApplyRealCameraSettings(settings, &error);
}

// The USB device of the camera: the file's port, or the first supported
// camera on the bus; none for the simulated camera.
bool ResetCameraDevice(const CStationFile& file, std::string* node, std::string* error) {
    std::string port = file.strPort;
    if (port.empty() && file.strBackend != "simulated") {
        const std::vector<CRealCamera> cameras = FindRealCameras();
        if (!cameras.empty()) port = cameras.front().strPort;
    }
    *node = UsbDeviceNode(port);
    if (node->empty()) {
        *error = file.strBackend == "simulated" ? "the simulated camera has no USB device"
                                                : "no camera on USB";
        return false;
    }
    return ResetUsbDevice(*node, error);
}

int RunStationCommand(const std::string& path, CCliStreams& streams) {
    CStationFile file;
    std::string error;
    if (!ReadStationFile(path, &file, &error)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return cliExit::kUsage;
    }
    CStopSignals signals;
    const CCliCameraBackend backend = StartCameraBackend(file.strBackend, false);
    CStoredSettings stored;
    CSettingsStore store;
    if (store.Open()) store.Read(stored);
    store.Close();

    CStationShooter shooter(file, stored);
    shooter.SetBeforeConnect([&file, backend] {
        ChoosePort(file);
        ChooseBackendForConnection(backend);
    });
    CSystemdNotifier notifier;
    const platform::IClock& clock = platform::SystemClock();
    CStation station(file, clock, shooter, notifier);
    station.SetUsbReset([&file](std::string* node, std::string* why) {
        return ResetCameraDevice(file, node, why);
    });
    if (file.strBackend != "simulated")
        station.SetCardFetch(std::make_unique<CStationCardFetch>(
            [&file](std::string* why) {
                ChoosePort(file);
                return CRealCameraCard::Open(why);
            },
            LoadCameraSettings().bKeepOnCard, station.StateFolder()));
    if (!station.Start(&error)) {
        StationLog(StationLogLevel::kError, "the station cannot start: " + error);
        return cliExit::kShotFailed;
    }
    CRealSleeper sleeper(clock, shooter);
    // The web page, when the file asks for one, sits between the loop and
    // its sleeper.
    CStationWeb web(file, station, sleeper);
    RunStation(
        station, web, [] { return g_nStopSignal.load() != 0; },
        [] {
            return std::string("stopped by ") +
                   (g_nStopSignal.load() == SIGINT ? "SIGINT" : "SIGTERM");
        });
    return cliExit::kSuccess;
}

}  // namespace

void DefineStationRun(CLI::App& station, std::shared_ptr<CliRun> chosen) {
    auto path = std::make_shared<std::string>();
    CLI::App* run = station.add_subcommand("run", "Run the station until SIGTERM or SIGINT");
    run->add_option("FILE", *path, "The station file (TOML)")->required();
    run->callback([path, chosen] {
        *chosen = [path](CCliStreams& streams) { return RunStationCommand(*path, streams); };
    });
}
