// shotlinker-cli timelapse: a sequence of shots at a fixed interval, on the
// schedule of the Time Lapse dialog (the same engine), driven by a
// one-second tick (CCliTicker) on the clock it hands the engine.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "backend/CCameraSettings.h"
#include "backend/SetupShotTime.h"
#include "cli/CCliInterrupt.h"
#include "cli/CCliShootingRun.h"
#include "cli/CCliTicker.h"
#include "cli/CCliTimeLapseView.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShooting.h"
#include "cli/CliShootingCommands.h"
#include "cli/JsonText.h"
#include "controller/PlanInputFor.h"
#include "controller/SequenceRecordFolder.h"
#include "platform/Clock.h"
#include "psdk/psCCamera.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/CTimeLapseSequencer.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/PlanResume.h"
#include "timelapse/ReadRecordToResume.h"
#include "timelapse/SummarizeSequence.h"

namespace {

// Filled by CLI11 during parsing and read by RunTimeLapse afterwards. The two option pointers
// belong to the command, which must therefore still exist when the sequence is started.
struct TimeLapseArgs {
    int nShots = 1;
    int nInterval = 10;
    bool bDisconnectBetween = false;
    std::string strLog;
    std::string strResume;
    bool bKeepGoing = false;
    bool bJson = false;
    int nKeepGoingMinutes = 0;  // 0: the camera settings' time
    CCliRunOptions run;
    // Whether --shots and --interval were given.
    CLI::Option* pShots = nullptr;
    CLI::Option* pInterval = nullptr;
};

// What runs: a new sequence, or what is left of a recorded one.
struct CSequenceToRun {
    // ChooseSequence sets this only after the record has been read and found to have shots left.
    // For a new sequence it stays false and `recorded` stays empty, which PrintSummary relies on
    // when it joins the shot lists.
    bool bResume = false;
    CRecordedSequence recorded;
    int nShotsToTake = 0;  // the pictures this run should save
};

// Why the record cannot be written to `path` ("" when it can, or when no
// --log was given), known before anything connects: a record is a new file.
std::string LogFileProblem(const std::string& path) {
    if (path.empty()) return "";
    struct stat status {};
    // lstat does not follow links, so a symbolic link whose target is missing still counts as
    // existing and is refused like a file.
    if (lstat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return "is a folder; name a file in it that does not exist yet (the record is "
                   "written there)";
        return "exists; a record is never written over (name a new file, or --resume it)";
    }
    // A bare name such as "shots.csv" has an empty parent path and means the current folder, so
    // there is nothing to check. For "out/shots.csv" the folder "out" must exist, since it is not
    // created here.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && stat(folder.c_str(), &status) != 0)
        return "its folder " + folder + " does not exist";
    return "";
}

// Checks the schedule options and reads the record to resume. False with
// the exit code when there is nothing to run.
bool ChooseSequence(const TimeLapseArgs& args, CCliStreams& streams, CSequenceToRun* run,
                    int* exitCode) {
    // Prints the reason, sets the usage exit code and returns false, so that `return fail(...)`
    // does everything a refusal needs.
    auto fail = [&](const std::string& text) {
        streams.err << kCliProgram << ": " << text << "\n";
        *exitCode = cliExit::kUsage;
        return false;
    };
    // Counts whether the options were typed, not what they hold: `--shots 1` equals the default
    // value but still conflicts with --resume.
    const bool schedule = args.pShots->count() > 0 || args.pInterval->count() > 0;
    if (args.strResume.empty()) {
        // These two cannot be marked required in the parser, because --resume replaces both. They
        // are checked here, and the first one left out is named in the message.
        for (const CLI::Option* option : {args.pShots, args.pInterval})
            if (option->count() == 0)
                return fail(option->get_name() + " is required (or --resume LOG)");
        if (const std::string problem = LogFileProblem(args.strLog); !problem.empty())
            return fail("--log " + args.strLog + ": " + problem);
        // The parser accepts any integer for --shots, so zero and negative counts are turned away
        // here, before a camera is touched.
        if (args.nShots <= 0) return fail(CTimeLapseSequencer::kNoShotsError);
        run->nShotsToTake = args.nShots;
        return true;
    }
    if (schedule || !args.strLog.empty())
        return fail(
            "--resume goes on with the record's own schedule and writes to it: leave out "
            "--shots, --interval and --log");
    std::string error;
    // Only kGoesOn leaves this switch and lets the run continue. A completed record also returns
    // false, but with the success code, because having nothing left to take is not an error.
    switch (ReadRecordToResume(args.strResume, &run->recorded, &error)) {
        case CResumeVerdict::kUnreadable:
            return fail("cannot resume: " + error);
        case CResumeVerdict::kCompleted:
            streams.out << NothingToResumeText(args.strResume) << std::endl;
            *exitCode = cliExit::kSuccess;
            return false;
        case CResumeVerdict::kGoesOn:
            break;
    }
    // nShotsToTake is left at 0 here. It depends on the time at which the sequence goes on, so
    // RunTimeLapse sets it from the resume plan once the camera is connected.
    run->bResume = true;
    return true;
}

// The record: the resumed one, the --log file, or a new one beside the
// pictures. False when the file the user named cannot be written.
bool OpenRecord(const TimeLapseArgs& args, const CCliShooter& shooter, CSequenceLog& log,
                CCliShootingView& terminal) {
    std::string error;
    if (!args.strResume.empty() || !args.strLog.empty()) {
        // At most one of the two names is set, since ChooseSequence refuses --log together with
        // --resume. A resumed record is appended to, so its earlier lines stay.
        const bool opened = args.strResume.empty() ? log.Create(args.strLog, &error)
                                                   : log.Append(args.strResume, &error);
        if (!opened) {
            terminal.PrintError("cannot write the record: " + error);
            return false;
        }
    } else {
        // No file was named, so the record goes where the pictures go. Failure here only warns,
        // unlike the branch above, where the user asked for a particular file.
        const std::string folder = SequenceRecordFolder(shooter.Controller().Naming());
        if (folder.empty() || !log.CreateIn(folder, platform::Clock().Now(), &error)) {
            // The pictures matter more than their record.
            terminal.PrintError("warning: the sequence runs without a record: " +
                                (folder.empty() ? "its folder cannot be made" : error));
            // True lets the sequence run. RunTimeLapse hands the log to the sequencer only when it
            // is open.
            return true;
        }
    }
    terminal.PrintResult("Record: " + log.Path());
    return true;
}

// The flag can switch keeping going on but not off: if the camera setting has it on, leaving out
// --keep-going changes nothing. The minutes given win over the setting, and 0 means none were
// given. 10 minutes become 600 seconds, widened to time_t before multiplying.
CKeepGoing KeepGoingOf(const TimeLapseArgs& args) {
    const CCameraSettings settings = LoadCameraSettings();
    const int minutes =
        args.nKeepGoingMinutes > 0 ? args.nKeepGoingMinutes : settings.nKeepGoingMinutes;
    return CKeepGoing{args.bKeepGoing || settings.bKeepGoing, std::time_t(minutes) * 60};
}

// As the window's: before the first shot the simulated camera's own delays
// are known from its settings, a real camera has its model's typical time.
CPlanInput PlanInputOf(CCliShooter& shooter, int shots, int interval) {
    CShootingController& controller = shooter.Controller();
    CPlanInput input = PlanInputFor(controller, shots, interval);
    // A negative time means the controller has no shot time to offer yet. Zero or more is kept as
    // it is, and only the unknown case is filled in below.
    if (input.dShotSecs >= 0) return input;
    // Uses the setup of the controller's camera, or the selected setup library when there is no
    // camera object.
    const CSetupShotTime known =
        SetupShotTime(controller.Camera() ? controller.Camera()->Setup() : psSelectedSetupLibrary(),
                      input.nPictureBytes);
    input.dShotSecs = known.dSecs;
    input.strShotSource = known.strSource;
    return input;
}

// Called for new sequences only. The warnings go out as errors on the terminal but never stop the
// sequence.
void PrintPlanWarnings(CCliShooter& shooter, CCliShootingView& terminal, int shots, int interval) {
    for (const std::string& warning :
         CheckTimeLapsePlan(PlanInputOf(shooter, shots, interval)).warnings)
        terminal.PrintError("warning: " + warning);
}

// The summary and every file this run saved, as one JSON object.
std::string SummaryJson(const std::vector<CRecordedShot>& shots, const CSequenceLog& log,
                        const std::vector<std::string>& saved, int exitCode) {
    // The counts come from `shots`, which for a resumed sequence includes the earlier runs, while
    // `saved` holds this run's files only. A resumed sequence can therefore report more pictures
    // saved than it lists files.
    const CSequenceSummary summary = SummarizeSequence(shots);
    // The object is put together by hand: numbers go in bare, while paths pass through JsonString
    // or JsonStrings to be quoted. "record" is an empty string when the sequence ran without one.
    return "{\"due\": " + std::to_string(summary.nDue) +
           ", \"taken\": " + std::to_string(summary.nTaken) +
           ", \"saved\": " + std::to_string(summary.nSaved) +
           ", \"late\": " + std::to_string(summary.nLate) +
           ", \"most_late_secs\": " + std::to_string(summary.tMostLate) +
           ", \"files\": " + JsonStrings(saved) +
           ", \"record\": " + JsonString(log.IsOpen() ? log.Path() : "") +
           ", \"exit_code\": " + std::to_string(exitCode) + "}";
}

// Shots due, taken, saved and late, over the whole sequence.
void PrintSummary(const CSequenceToRun& run, const CSequenceLog& log, CCliShootingView& terminal,
                  const std::vector<std::string>* saved, int exitCode, CCliStreams& streams) {
    // Shots from the resumed record come first, then those logged by this run, so the summary
    // covers the sequence from its first start.
    std::vector<CRecordedShot> shots = run.recorded.shots;
    shots.insert(shots.end(), log.Shots().begin(), log.Shots().end());
    terminal.PrintResult(FormatSequenceSummary(SummarizeSequence(shots)));
    // A null `saved` means that --json was not given.
    if (saved) streams.out << SummaryJson(shots, log, *saved, exitCode) << std::endl;
    if (!log.WriteError().empty())
        terminal.PrintError("warning: the record could not be written: " + log.WriteError());
}

// Runs the sequence until it ends or Ctrl-C; true when it ended by itself.
bool RunSchedule(CTimeLapseSequencer& sequencer, CCliTicker& ticker, bool disconnectBetween) {
    // A sequencer that is not running, for instance because the start was refused, skips the loop
    // and counts as ended by itself. Result then judges it by the pictures saved.
    ticker.Start();
    while (sequencer.IsRunning()) {
        // Checked before OnTimer, so after an interruption the sequencer gets no further tick that
        // could release another shot.
        if (!ticker.WaitForTick()) return false;
        sequencer.OnTimer(disconnectBetween);
    }
    return true;
}

// Ctrl-C: the Stop button, then the shot in progress is let finish.
int Interrupt(CTimeLapseSequencer& sequencer, CCliShooter& shooter, const TimeLapseArgs& args,
              std::chrono::milliseconds silence) {
    // OnStart works as a toggle, as a Start/Stop button does. The test is needed because calling
    // it on an idle sequencer would start a new sequence.
    if (sequencer.IsRunning()) sequencer.OnStart(args.nShots, args.nInterval);
    // The first Ctrl-C ended RunSchedule, so a count of 2 means the user pressed it again and no
    // longer wants to wait for the picture.
    if (shooter.IsBusy()) shooter.WaitForShot(silence, [] { return CCliInterrupt::Count() >= 2; });
    return cliExit::kInterrupted;
}

// An abandoned sequence fails whatever was saved. Otherwise the saved pictures are counted against
// those wanted: with 10 wanted and 9 saved, the message says "9 of 10 pictures were saved" and the
// command fails.
int Result(const CTimeLapseSequencer& sequencer, CCliShootingView& terminal, int shots) {
    if (sequencer.StoppedByError()) return cliExit::kShotFailed;
    if (terminal.ShotsSaved() < shots) {
        terminal.PrintError(std::to_string(terminal.ShotsSaved()) + " of " + std::to_string(shots) +
                            " pictures were saved");
        return cliExit::kShotFailed;
    }
    return cliExit::kSuccess;
}

// The order matters: options are checked first, then the view, sequencer and hooks are wired up,
// then the camera is connected, the record opened and the schedule started. Each stage that fails
// returns its own exit code, and the summary is printed only once a schedule has run.
int RunTimeLapse(const TimeLapseArgs& args, const CShootingOptions& options, CCliStreams& streams) {
    CSequenceToRun run;
    int exitCode = cliExit::kSuccess;
    if (!ChooseSequence(args, streams, &run, &exitCode)) return exitCode;
    const std::unique_ptr<CCliShootingRun> shooting =
        CCliShootingRun::Start(options, args.run, streams, args.bJson, &exitCode);
    // Start has already put the reason into exitCode when it returns null.
    if (!shooting) return exitCode;
    // These references point into `shooting`, which is declared before the view, ticker and
    // sequencer and so outlives them.
    const CCliCameraBackend& backend = shooting->Backend();
    CCliShootingView& terminal = shooting->Terminal();
    CCliShooter& shooter = shooting->Shooter();
    CCliTimeLapseView view(terminal);
    CCliTicker ticker(terminal.Window(), [&shooter] { return shooter.IsBusy(); });
    if (!ticker.SetupError().empty()) {
        terminal.PrintError(ticker.SetupError());
        return cliExit::kUsage;
    }
    // Before the sequencer, which writes the shot on its way when it goes.
    CSequenceLog log;
    CTimeLapseSequencer sequencer(shooter, view, ticker.Clock());
    // Camera errors abandon the sequence, as while the dialog is open.
    terminal.SetErrorHandler(
        [&sequencer](const std::string& text) { sequencer.AbandonOnError(text); });
    std::vector<std::string> saved;  // host paths, for --json
    terminal.SetShotHooks(
        [&sequencer, &saved, &terminal, &streams](const std::string& file) {
            saved.push_back(file);
            // Quiet leaves out the status lines that name the files.
            if (streams.verbosity == CliVerbosity::kQuiet) terminal.PrintResult("Saved to " + file);
            // The file goes to the sequencer after it is listed and printed. A shot's end is
            // reported separately through the second hook, with its error text.
            sequencer.ShotSaved(file);
        },
        [&sequencer](const std::string& error) { sequencer.ShotEnded(error); });
    // Connecting comes before OpenRecord, so a run that finds no camera leaves no new record file
    // behind.
    if (!shooting->Connect()) return cliExit::kNoCamera;
    if (backend.bLoseUsbOnNextRelease) shooter.SetShutterReleasedHook(LoseUsbConnection);
    if (!OpenRecord(args, shooter, log, terminal)) return cliExit::kUsage;
    shooter.SetUnattended(true);
    // The sequencer keeps a pointer to the log, so the record, the keep-going rule and the plan
    // input are all set before Resume or OnStart begins the schedule.
    if (log.IsOpen()) sequencer.SetRecord(&log);
    sequencer.SetKeepGoing(KeepGoingOf(args));
    sequencer.SetPlanInput(
        [&shooter](int shots, int interval) { return PlanInputOf(shooter, shots, interval); });

    if (run.bResume) {
        const CResumePlan plan = PlanResume(run.recorded, platform::Clock().Now());
        // Only the shots from nNextShot on are expected of this run. With 100 shots in the
        // schedule and nNextShot at 40, Result looks for 60 saved pictures rather than 100.
        run.nShotsToTake = plan.schedule.nShots - plan.nNextShot;
        // The sequencer says the plan check's warnings as it resumes.
        sequencer.Resume(plan);
    } else {
        PrintPlanWarnings(shooter, terminal, args.nShots, args.nInterval);
        sequencer.OnStart(args.nShots, args.nInterval);
    }
    if (!RunSchedule(sequencer, ticker, args.bDisconnectBetween)) {
        exitCode = Interrupt(sequencer, shooter, args, backend.shotSilence);
    } else {
        exitCode = Result(sequencer, terminal, run.nShotsToTake);
    }
    // Printed after an interruption as well as after a normal end, and last, because the JSON
    // object includes the final exit code.
    PrintSummary(run, log, terminal, args.bJson ? &saved : nullptr, exitCode, streams);
    return exitCode;
}

}  // namespace

CliRun DefineTimeLapseCommand(CLI::App& command) {
    // The parser's options refer to these fields and the returned function reads them after this
    // one has returned, so both objects are held by shared pointers.
    auto args = std::make_shared<TimeLapseArgs>();
    auto options = std::make_shared<CShootingOptions>(command);
    // The option pointers are kept so that ChooseSequence can ask whether each was given, which
    // the values alone cannot tell.
    args->pShots = command.add_option("--shots", args->nShots, "Number of shots in the sequence");
    // An interval of 0 is accepted, while a negative one is refused during parsing.
    args->pInterval =
        command.add_option("--interval", args->nInterval, "Interval between shots (secs)")
            ->check(CLI::Range(0, std::numeric_limits<int>::max(), "SECONDS"));
    command.add_flag("--disconnect-between", args->bDisconnectBetween,
                     "Disconnect between shots when the next one is 120 s or more away "
                     "(reconnects 15 s before it)");
    command.add_option("--log", args->strLog,
                       "The sequence's record (CSV): every shot's times, files and outcome "
                       "(default: a new TimeLapse-DATE-TIME.csv beside the pictures)");
    // A record that does not exist is refused during parsing. Whether its content can be resumed
    // is decided later, in ChooseSequence.
    command
        .add_option("--resume", args->strResume,
                    "Go on with the interrupted sequence of this record, on its original "
                    "schedule; shots whose time has passed are recorded as missed")
        ->check(CLI::ExistingFile);
    command.add_flag("--keep-going", args->bKeepGoing,
                     "After a lost connection or a camera error, reconnect at every tick and go "
                     "on with the next due shot instead of abandoning (also ShotLinker's camera "
                     "setting)");
    // The range starts at 1, so a 0 in nKeepGoingMinutes can only mean that the option was left
    // out, and KeepGoingOf depends on that.
    command
        .add_option("--keep-going-minutes", args->nKeepGoingMinutes,
                    "How long --keep-going tries to reconnect (default: the camera setting, "
                    "10)")
        ->check(CLI::Range(1, kMaxKeepGoingMinutes));
    command.add_flag("--json", args->bJson,
                     "Print a JSON object at the end: shots due, taken, saved and late, the "
                     "files saved, the record and the exit code (errors stay on stderr)");
    DeclareRunOptions(command, args->run);
    command.footer(
        std::string("Takes the shots on the schedule of ShotLinker's Time Lapse dialog: shot k "
                    "is due k intervals after\nthe start (a single shot one interval after it), "
                    "each once the camera has been idle for two\nseconds. The status line is "
                    "printed whenever it changes. Ctrl-C stops the sequence as Stop\ndoes "
                    "(reconnecting if it had disconnected) after the picture on its way is "
                    "saved.\nBefore the first shot it warns when the interval cannot be kept or "
                    "the pictures will not\nfit on the disk or the camera's card; at the end it "
                    "prints the shots due, taken, saved\nand late.\n\n") +
        cliExit::kHelpFooter);
    return [args, options](CCliStreams& streams) { return RunTimeLapse(*args, *options, streams); };
}
