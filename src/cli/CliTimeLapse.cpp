// shotlinker-cli timelapse: a sequence of shots at a fixed interval, on the
// schedule of the Time Lapse dialog (the same sequencer), driven by a
// one-second tick of the real clock.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "cli/CCliInterrupt.h"
#include "cli/CCliTimeLapseView.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShooting.h"
#include "cli/CliShootingCommands.h"
#include "platform/Clock.h"
#include "timelapse/CTimeLapseSequencer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::chrono::seconds kTick{1};
// The longest the loop sleeps before it looks at Ctrl-C again.
constexpr std::chrono::milliseconds kSlice{100};

struct TimeLapseArgs {
    int nShots = 1;
    int nInterval = 10;
    bool bDisconnectBetween = false;
    CCliRunOptions run;
};

// Pumps camera work until the next tick is due or Ctrl-C is pressed.
void PumpUntilTick(CCliShootingView& terminal, SteadyClock::time_point tick) {
    auto due = [tick] { return SteadyClock::now() >= tick || CCliInterrupt::Count() > 0; };
    while (!due()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(tick - SteadyClock::now());
        terminal.Window().PumpUntil(due, std::clamp(left, std::chrono::milliseconds(1), kSlice));
    }
}

// Runs the sequence until it ends or Ctrl-C; true when it ended by itself.
bool RunSchedule(CTimeLapseSequencer& sequencer, CCliShootingView& terminal,
                 bool disconnectBetween) {
    SteadyClock::time_point tick = SteadyClock::now() + kTick;
    while (sequencer.IsRunning()) {
        PumpUntilTick(terminal, tick);
        if (CCliInterrupt::Count() > 0) return false;
        sequencer.OnTimer(disconnectBetween);
        // Like a window timer, a tick that is late is not made up for.
        tick += kTick;
        if (tick <= SteadyClock::now()) tick = SteadyClock::now() + kTick;
    }
    return true;
}

// Ctrl-C: the Stop button, then the shot in progress is let finish.
int Interrupt(CTimeLapseSequencer& sequencer, CCliShooter& shooter, const TimeLapseArgs& args,
              std::chrono::milliseconds silence) {
    if (sequencer.IsRunning()) sequencer.OnStart(args.nShots, args.nInterval);
    if (shooter.IsBusy()) shooter.WaitForShot(silence, [] { return CCliInterrupt::Count() >= 2; });
    return cliExit::kInterrupted;
}

int Result(const CTimeLapseSequencer& sequencer, CCliShootingView& terminal, int shots) {
    if (sequencer.StoppedByError()) return cliExit::kShotFailed;
    if (terminal.ShotsSaved() < shots) {
        terminal.PrintError(std::to_string(terminal.ShotsSaved()) + " of " + std::to_string(shots) +
                            " pictures were saved");
        return cliExit::kShotFailed;
    }
    return cliExit::kSuccess;
}

int RunTimeLapse(const TimeLapseArgs& args, const CShootingOptions& options, CliStreams& streams) {
    if (args.nShots <= 0) {
        streams.err << kCliProgram << ": " << CTimeLapseSequencer::kNoShotsError << "\n";
        return cliExit::kUsage;
    }
    CStoredSettings stored;
    CShootingOverrides overrides;
    CCliRunOptions run = args.run;
    if (!PrepareShooting(options, run, streams, stored, overrides)) return cliExit::kUsage;

    const CCliCameraBackend backend = StartCameraBackend(run.strBackend, run.bTrace);
    CCliShootingView terminal(streams.out, streams.err, isatty(STDOUT_FILENO) != 0);
    const CCliRealCamera realCamera(run.realCamera, run.bTrace, terminal);
    if (!realCamera.Ready()) return cliExit::kUsage;
    CCliInterrupt interrupt;
    CCliShooter shooter(terminal, stored, overrides);
    ChooseBackendBeforeConnecting(shooter, terminal, backend);
    CCliTimeLapseView view(terminal);
    CTimeLapseSequencer sequencer(shooter, view, [] { return platform::Clock().Now(); });
    // Camera errors abandon the sequence, as while the dialog is open.
    terminal.SetErrorHandler(
        [&sequencer](const std::string& text) { sequencer.AbandonOnError(text); });
    if (!ConnectForShooting(shooter, terminal)) return cliExit::kNoCamera;
    if (backend.bLoseUsbOnNextRelease) shooter.SetShutterReleasedHook(LoseUsbConnection);

    sequencer.OnStart(args.nShots, args.nInterval);
    if (!RunSchedule(sequencer, terminal, args.bDisconnectBetween))
        return Interrupt(sequencer, shooter, args, backend.shotSilence);
    return Result(sequencer, terminal, args.nShots);
}

}  // namespace

CliRun DefineTimeLapseCommand(CLI::App& command) {
    auto args = std::make_shared<TimeLapseArgs>();
    auto options = std::make_shared<CShootingOptions>(command);
    command.add_option("--shots", args->nShots, "Number of shots in the sequence")->required();
    command.add_option("--interval", args->nInterval, "Interval between shots (secs)")
        ->required()
        ->check(CLI::NonNegativeNumber);
    command.add_flag("--disconnect-between", args->bDisconnectBetween,
                     "Disconnect between shots when the next one is 120 s or more away "
                     "(reconnects 15 s before it)");
    DeclareRunOptions(command, args->run);
    command.footer(
        std::string("Takes the shots on the schedule of ShotLinker's Time Lapse dialog: shot k "
                    "is due k intervals after\nthe start (a single shot one interval after it), "
                    "each once the camera has been idle for two\nseconds. The status line is "
                    "printed whenever it changes. Ctrl-C stops the sequence as Stop\ndoes "
                    "(reconnecting if it had disconnected) after the picture on its way is "
                    "saved.\n\n") +
        cliExit::kHelpFooter);
    return [args, options](CliStreams& streams) { return RunTimeLapse(*args, *options, streams); };
}
