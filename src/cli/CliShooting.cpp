/*
 * Carries a shooting command from its parsed options to a connected camera. PrepareShooting() has
 * to run first: it settles the backend name and the trace flag, which CCliShootingSetup then uses
 * to start the backend. The before-connect hook must be installed before ConnectForShooting(), so
 * that the first attempt already has its backend chosen. Errors go to the error stream, and a
 * false result tells the caller to stop.
 */
#include "cli/CliShooting.h"

#include <unistd.h>

#include <memory>

#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "psdk/psCException.h"
#include "settings/CSettingsStore.h"

void DeclareRunOptions(CLI::App& command, CCliRunOptions& options) {
    command.add_option("--backend", options.strBackend,
                       "Camera backend for this run: auto, simulated or gphoto2 (default: "
                       "ShotLinker's setting, auto when there is none)");
    command.add_flag("--trace", options.bTrace, "Show the camera SDK's trace lines on stderr");
    DeclareRealCameraOptions(command, options.realCamera);
}

bool PrepareShooting(const CShootingOptions& options, CCliRunOptions& run, CliStreams& streams,
                     CStoredSettings& stored, CShootingOverrides& overrides) {
    // An empty name is let through: it stands for the stored setting.
    if (!run.strBackend.empty() && !IsCameraBackendSetting(run.strBackend)) {
        streams.err << kCliProgram << ": unknown --backend value '" << run.strBackend
                    << "'; accepted: " << kCameraBackendSettings << "\n";
        return false;
    }
    // Can change run.strBackend to gphoto2, which is why the run options are passed as a
    // modifiable reference.
    if (!CheckRealCameraOptions(run.realCamera, run.strBackend, streams)) return false;
    if (streams.verbosity == CliVerbosity::kVerbose) run.bTrace = true;
    CSettingsStore store;
    // If the store does not open, stored keeps the values the caller passed in, and the options
    // are resolved against those.
    if (store.Open()) store.Read(stored);
    store.Close();
    std::string error;
    std::string note;
    if (!options.Resolve(stored.nExposureMode, overrides, error, note)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return false;
    }
    if (!note.empty()) streams.err << kCliProgram << ": note: " << note << "\n";
    return true;
}

void ChooseBackendBeforeConnecting(CCliShooter& shooter, CCliShootingView& terminal,
                                   const CCliCameraBackend& backend) {
    // The hook runs long after this function has returned, so the last description lives in shared
    // storage. It starts empty, so the first camera is announced, and a reconnection to the same
    // one prints nothing. The terminal is captured by reference and must outlive the hook.
    auto shown = std::make_shared<std::string>();
    shooter.SetBeforeConnect([&terminal, backend, shown] {
        const std::string description = ChooseBackendForConnection(backend);
        if (description == *shown) return;
        *shown = description;
        terminal.PrintLine("Camera: " + description);
    });
}

bool ConnectForShooting(CCliShooter& shooter, CCliShootingView& terminal) {
    // The message gives both error codes, because the serial attempt's error alone would hide why
    // USB failed.
    if (!shooter.Connect()) {
        terminal.PrintError(
            "no camera: neither the USB nor the serial connection succeeded (USB: " +
            psDescribeCode(shooter.UsbConnectError()) +
            "; serial: " + psDescribeCode(shooter.LastConnectError()) + ")");
        return false;
    }
    for (const std::string& note : shooter.OverrideNotes()) terminal.PrintError("note: " + note);
    terminal.PrintLine(shooter.DescribeSettings());
    return true;
}

// Members are built in the order they are declared, and realCamera needs the finished terminal.
// The quiet mode is set in the body, so an error in opening the debug log is reported before it
// applies.
CCliShootingSetup::CCliShootingSetup(const CCliRunOptions& run, const CliStreams& streams,
                                     bool json)
    : backend(StartCameraBackend(run.strBackend, run.bTrace)),
      terminal(streams.out, streams.err, !json && isatty(STDOUT_FILENO) != 0),
      realCamera(run.realCamera, run.bTrace, terminal) {
    terminal.SetQuiet(streams.verbosity == CliVerbosity::kQuiet, json);
}

std::string HostPathOf(const std::string& drivePath) {
    return platform::ToUserPath(drivePath);
}
