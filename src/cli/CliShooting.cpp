/*
 * Takes a shooting command from its parsed options to a connected camera. PrepareShooting checks
 * the run options, loads the stored settings and resolves the overrides. CCliShootingSetup is
 * built after that from the same CCliRunOptions, because preparing can change the backend name and
 * the trace flag. ChooseBackendBeforeConnecting has to put its hook on the shooter before
 * ConnectForShooting connects. Wrong values give false and a line on stderr, while an unreadable
 * store throws.
 */
#include "cli/CliShooting.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "backend/CameraBackend.h"
#include "cli/CCliUnreadableStore.h"
#include "cli/TerminalLines.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/RunHook.h"
#include "platform/UserPath.h"
#include "psdkinc/psErrorCodes.h"
#include "settings/CSettingsStore.h"
#include "storage/CheckImageFolder.h"

// The parser keeps references to these fields and fills them when it parses, so `options` must
// live at least that long.
void DeclareRunOptions(CLI::App& command, CCliRunOptions& options) {
    command.add_option("--backend", options.strBackend,
                       "Camera backend for this run: auto, simulated or gphoto2 (default: "
                       "ShotLinker's setting, auto when there is none)");
    command.add_flag("--trace", options.bTrace, "Show the camera SDK's trace lines on stderr");
    command.add_option("--folder", options.strFolder,
                       "Save the pictures under this base folder for this run (the year, month "
                       "and day folders below it as stored); the stored folder is not changed");
    command.add_option("--hook", options.strHook,
                       "Run CMD after each saved picture, with the picture's path as its last "
                       "argument (split into words without a shell; its output goes to stderr)");
    command
        .add_option("--hook-timeout", options.nHookSeconds,
                    "Stop a --hook still running after this many seconds (default 60)")
        ->check(CLI::Range(1, 86400));
    DeclareRealCameraOptions(command, options.realCamera);
}

bool ResolveFolderOption(const std::string& option, std::string* folder, CCliStreams& streams) {
    // Cleared first, so after a refusal the caller holds an empty folder and not an old one.
    folder->clear();
    if (option.empty()) return true;
    std::string problem = TerminalLines(CheckImageFolder(platform::FromUserPath(option)));
    // The problem may span several lines; joined by spaces it stays one error message.
    std::replace(problem.begin(), problem.end(), '\n', ' ');
    if (!problem.empty()) {
        streams.err << kCliProgram << ": --folder " << option << ": " << problem << "\n";
        return false;
    }
    *folder = platform::FromUserPath(option);
    return true;
}

bool PrepareShooting(const CShootingOptions& options, CCliRunOptions& run, CCliStreams& streams,
                     CStoredSettings& stored, CShootingOverrides& overrides) {
    if (!run.strBackend.empty() && !IsCameraBackendSetting(run.strBackend)) {
        streams.err << kCliProgram << ": unknown --backend value '" << run.strBackend
                    << "'; accepted: " << kCameraBackendSettings << "\n";
        return false;
    }
    // Comes after the check of --backend, which must see what the user typed: with a port this
    // call replaces the name by "gphoto2".
    if (!CheckRealCameraOptions(run.realCamera, run.strBackend, streams)) return false;
    std::vector<std::string> hookWords;
    std::string hookError;
    // The split is only a test here, and the words are dropped; a command that cannot be split is
    // refused before any picture is taken.
    if (!run.strHook.empty() && !platform::SplitHookCommand(run.strHook, &hookWords, &hookError)) {
        streams.err << kCliProgram << ": --hook '" << run.strHook << "': " << hookError << "\n";
        return false;
    }
    std::string folder;
    if (!ResolveFolderOption(run.strFolder, &folder, streams)) return false;
    if (streams.verbosity == CliVerbosity::kVerbose) run.bTrace = true;
    CSettingsStore store;
    if (store.Open()) store.Read(stored);
    if (store.CouldNotRead()) throw CCliUnreadableStore("settings");
    store.Close();
    // Read once now, so that a later connection the hive is busy for keeps
    // to this setting (ReadCameraBackendSetting).
    long failure = platform::ERROR_SUCCESS;
    if (run.strBackend.empty()) ReadCameraBackendSetting(&failure);
    if (failure != platform::ERROR_SUCCESS) throw CCliUnreadableStore("camera backend setting");
    // Must follow store.Read, which would otherwise put the stored folder back. Only this copy
    // changes, as the store is already closed.
    if (!folder.empty()) stored.strBaseDirectory = folder;
    std::string error;
    std::string note;
    if (!options.Resolve(stored.nExposureMode, overrides, error, note)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return false;
    }
    if (!note.empty()) streams.err << kCliProgram << ": note: " << note << "\n";
    return true;
}

namespace {

// Why there is no camera, in the user's words: the backend has said what it
// found on the status line already.
std::string NoCameraText(const std::string& port, psResult usbError) {
    // The USB error is tested first because it means a camera was found, which says more than the
    // general texts below.
    if (psErr::NumberOf(usbError) == psErr::NOT_SUPPORTED)
        return "no camera: the camera on USB cannot release its shutter by remote control";
    if (SimulatedCameraSelected())
        return "no camera: the simulated camera answered neither on USB nor on the serial port "
               "(shotlinker-cli camera show says how it is set up)";
    if (!port.empty()) return "no camera: no camera answered on port " + port;
    return "no camera: no supported camera answered on USB";
}

}  // namespace

void ChooseBackendBeforeConnecting(CCliShooter& shooter, CCliShootingView& terminal,
                                   const CCliCameraBackend& backend) {
    // Shared, so the text last printed survives from one connection attempt to the next, even if
    // the hook is copied. The terminal is held by reference and must outlive the hook; the backend
    // is copied.
    auto shown = std::make_shared<std::string>();
    shooter.SetBeforeConnect([&terminal, backend, shown] {
        const std::string description = ChooseBackendForConnection(backend);
        if (description == *shown) return;
        *shown = description;
        terminal.PrintLine("Camera: " + description);
    });
}

bool ConnectForShooting(CCliShooter& shooter, CCliShootingView& terminal, const std::string& port) {
    if (!shooter.Connect()) {
        terminal.PrintError(NoCameraText(port, shooter.UsbConnectError()));
        return false;
    }
    // The notes go out through PrintError, apart from the results, and do not make the connection
    // fail.
    for (const std::string& note : shooter.OverrideNotes()) terminal.PrintError("note: " + note);
    terminal.PrintLine(shooter.DescribeSettings());
    return true;
}

// The members are made in the order the struct declares them, so `terminal` exists when
// `realCamera` takes a reference to it, and is destroyed after it. SetQuiet runs last: a debug log
// that cannot be opened is reported before quiet mode is set.
CCliShootingSetup::CCliShootingSetup(const CCliRunOptions& run, const CCliStreams& streams,
                                     bool json)
    : backend(StartCameraBackend(run.strBackend, run.bTrace)),
      terminal(streams.out, streams.err, !json && isatty(STDOUT_FILENO) != 0),
      realCamera(run.realCamera, run.bTrace, terminal) {
    terminal.SetQuiet(streams.verbosity == CliVerbosity::kQuiet, json);
}

std::string HostPathOf(const std::string& drivePath) {
    return platform::ToUserPath(drivePath);
}
