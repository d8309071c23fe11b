// shotlinker-cli capture: one shot as the Release (or Preview) button takes
// it, with the stored settings of ShotLinker and the values given on the
// command line, saved where the program saves it.
#include <memory>
#include <string>
#include <vector>

#include "cli/CCliInterrupt.h"
#include "cli/CCliShootingRun.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShooting.h"
#include "cli/CliShootingCommands.h"
#include "cli/JsonText.h"
#include "cli/PictureAttributes.h"
#include "platform/FileSystem.h"

namespace {

struct CaptureArgs {
    bool bPreview = false;
    bool bJson = false;
    CCliRunOptions run;
};

// The outcome of a shot that ended, as an exit code with its last lines.
// The status line "Saved image ..." names the file; -q, which leaves the
// status lines out, names it in a result line of its own.
int FinishedShotResult(CCliShootingView& terminal, bool preview, bool quiet) {
    const CCliShotOutcome& shot = terminal.LastShot();
    if (!shot.strError.empty()) {
        terminal.PrintError(preview ? "the preview failed" : "the shot failed; nothing was saved");
        return cliExit::kShotFailed;
    }
    if (preview) {
        // A preview is never saved: it counts once its picture has arrived.
        if (!shot.bPictureShown && shot.strAttributes.empty()) {
            terminal.PrintError("the camera sent no preview picture");
            return cliExit::kShotFailed;
        }
        terminal.PrintResult("Preview received (not saved)");
    } else {
        if (shot.strSavedFile.empty()) {
            terminal.PrintError("the camera sent no picture; nothing was saved");
            return cliExit::kShotFailed;
        }
        if (quiet) terminal.PrintResult("Saved to " + HostPathOf(shot.strSavedFile));
    }
    if (!shot.strSummary.empty()) terminal.PrintResult("Summary: " + shot.strSummary);
    return cliExit::kSuccess;
}

bool EndsWithCrw(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".crw") == 0;
}

// The shot as JSON: the files saved (none for a preview; absolute host
// paths, for scripts) and the picture's attributes.
void PrintShotJson(const CCliShotOutcome& shot, bool preview, CCliStreams& streams) {
    std::vector<std::string> saved = preview ? std::vector<std::string>{} : shot.savedFiles;
    // A raw picture's thumbnail is saved beside it without a report of its own.
    if (!saved.empty() && EndsWithCrw(saved.back())) {
        const std::string thumbnail = saved.back().substr(0, saved.back().size() - 3) + "thm";
        if (platform::PathExists(thumbnail)) saved.push_back(thumbnail);
    }
    for (std::string& file : saved) file = platform::ToHostPath(file);
    const std::vector<CPictureAttribute> attributes = PictureAttributes(shot.strAttributes);
    const std::string summary = AttributeSummary(attributes);
    streams.out << "{\"preview\": " << JsonBool(preview) << ", \"files\": " << JsonStrings(saved)
                << ", " << AttributesJsonMembers(attributes)
                << ", \"summary\": " << (summary.empty() ? kJsonNull : JsonString(summary)) << "}"
                << std::endl;
}

int RunCapture(const CaptureArgs& args, const CShootingOptions& options, CCliStreams& streams) {
    int exitCode = cliExit::kSuccess;
    const std::unique_ptr<CCliShootingRun> shooting =
        CCliShootingRun::Start(options, args.run, streams, args.bJson, &exitCode);
    if (!shooting) return exitCode;
    const CCliCameraBackend& backend = shooting->Backend();
    CCliShootingView& terminal = shooting->Terminal();
    CCliShooter& shooter = shooting->Shooter();
    if (!shooting->Connect()) return cliExit::kNoCamera;
    if (CCliInterrupt::Count() > 0) return cliExit::kInterrupted;

    if (backend.bLoseUsbOnNextRelease) shooter.SetShutterReleasedHook(LoseUsbConnection);
    shooter.Release(args.bPreview);

    // The first Ctrl-C lets the picture reach the disk; a second one stops
    // waiting for it.
    bool told = false;
    auto stop = [&] {
        if (CCliInterrupt::Count() == 1 && !told) {
            terminal.PrintError(
                "finishing the shot in progress; press Ctrl-C again to stop at once");
            told = true;
        }
        return CCliInterrupt::Count() >= 2;
    };
    const bool ended = shooter.WaitForShot(backend.shotSilence, stop);
    const bool interrupted = CCliInterrupt::Count() > 0;
    if (!ended) {
        if (interrupted)
            terminal.PrintError("stopped before the picture arrived");
        else if (terminal.ErrorReported())
            terminal.PrintError("the connection to the camera was lost; nothing was saved");
        else
            terminal.PrintError("the camera did not finish the shot; nothing was saved");
        return interrupted ? cliExit::kInterrupted : cliExit::kShotFailed;
    }
    const int result =
        FinishedShotResult(terminal, args.bPreview, streams.verbosity == CliVerbosity::kQuiet);
    if (args.bJson && result == cliExit::kSuccess)
        PrintShotJson(terminal.LastShot(), args.bPreview, streams);
    return interrupted ? cliExit::kInterrupted : result;
}

}  // namespace

CliRun DefineCaptureCommand(CLI::App& command) {
    auto args = std::make_shared<CaptureArgs>();
    auto options = std::make_shared<CShootingOptions>(command);
    command.add_flag("--preview", args->bPreview,
                     "Take a preview (small, fine JPEG): received and described, never saved");
    command.add_flag("--json", args->bJson,
                     "Print a JSON object: the files saved, the attributes and summary "
                     "(errors stay on stderr)");
    DeclareRunOptions(command, args->run);
    command.footer(
        std::string("Connects as ShotLinker does (USB, then serial), shoots with the stored "
                    "settings of ShotLinker\n(never changed here) and the values given above, "
                    "and saves the picture where ShotLinker\nwould: ~/V1Azudar/<year>/<month>/"
                    "IMG_0001.jpg by default. A --tv or --av without --mode\nshoots in the "
                    "mode that uses it (Tv, Av or Manual). Item texts as in the main window;\n"
                    "letter case does not matter. Ctrl-C lets a picture on its way finish.\n\n") +
        cliExit::kHelpFooter);
    return [args, options](CCliStreams& streams) { return RunCapture(*args, *options, streams); };
}
