// shotlinker-cli movie SOURCE... -o OUT: a movie of a sequence's pictures,
// made by the movie module (src/movie), which this command opens only now.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CCliMovieProgress.h"
#include "cli/CCliStopSignals.h"
#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "movie/MovieModuleLoader.h"

namespace {

// Filled in by the option parser; an option not given keeps its default, and an empty size, from
// or to means it was not given.
struct MovieArguments {
    std::vector<std::string> sources;
    std::string output;
    int fps = 25;
    std::string size;
    bool bDeflicker = false;
    std::string from;
    std::string to;
    bool bForce = false;
};

// The exit codes listed here mirror the returns of RunMovie; change both together.
constexpr const char* kMovieHelpFooter =
    "SOURCE is a time-lapse or station record (its saved pictures, in shot order), a folder\n"
    "of pictures (every level below it, in name order) or picture files (.jpg, or .crw for\n"
    "the JPEG it carries). TIME is YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS] or HH:MM[:SS] (a time\n"
    "of day, on every day); both bounds are inclusive.\n"
    "Exit codes: 0 the movie was written; 1 it could not be (nothing is left behind);\n"
    "2 bad usage; 130 interrupted (Ctrl-C), nothing left behind.";

// "1920x1080" into its two numbers; false for anything else.
bool ParseSize(const std::string& text, int* width, int* height) {
    // %n stores how many characters were read and does not count towards the 2. "1920x1080" gives
    // 9, its full length; "1920x1080p" also gives 9 but is 10 long, so it is refused. %5d takes at
    // most five characters, so "123456x10" fails at the 6, where the x is expected.
    int used = 0;
    return std::sscanf(text.c_str(), "%5dx%5d%n", width, height, &used) == 2 &&
           size_t(used) == text.size() && *width > 0 && *height > 0;
}

// Receives the module's message; `context` is the `error` string of RunMovie, which takes its own
// copy of the text.
void KeepText(void* context, const char* text) {
    *static_cast<std::string*>(context) = text;
}

CCliMovieProgress& ProgressOf(void* context) {
    return *static_cast<CCliMovieProgress*>(context);
}

// The module takes plain function pointers, so these lambdas capture nothing and reach the
// progress object through `context`. That object must therefore outlive the makeMovie call.
MovieModuleCallbacks Callbacks(CCliMovieProgress& progress) {
    MovieModuleCallbacks callbacks{};
    callbacks.context = &progress;
    callbacks.started = [](void* context, size_t pictures, int width, int height,
                           const char* encoder) {
        ProgressOf(context).OnStarted(pictures, width, height, encoder);
    };
    callbacks.progress = [](void* context, size_t done, size_t total) {
        ProgressOf(context).OnProgress(done, total);
    };
    callbacks.skipped = [](void* context, const char* path, const char* why) {
        ProgressOf(context).OnSkipped(path, why);
    };
    // Needs no context, because the received signal is read through a static method.
    callbacks.stopRequested = [](void*) { return CCliStopSignals::Received() != 0 ? 1 : 0; };
    return callbacks;
}

std::string ResultLine(const MovieArguments& arguments, const MovieModuleOutcome& outcome) {
    // Converted before dividing to keep the fraction: 37 frames at 25 fps are 1.48, printed as
    // 1.5, where integer division would give 1.
    const double secs = double(outcome.frames) / arguments.fps;
    char length[32];
    std::snprintf(length, sizeof length, "%.1f", secs);
    std::string line = "Wrote " + arguments.output + ": " + std::to_string(outcome.frames) +
                       " frames, " + std::to_string(outcome.width) + " x " +
                       std::to_string(outcome.height) + ", " + length + " secs at " +
                       std::to_string(arguments.fps) + " fps";
    if (outcome.skipped > 0)
        line += " (" + std::to_string(outcome.skipped) +
                (outcome.skipped == 1 ? " picture" : " pictures") + " skipped)";
    return line;
}

int RunMovie(const MovieArguments& arguments, CCliStreams& streams) {
    int width = 0, height = 0;
    // Checked before the module is opened, so a mistyped size is reported as bad usage even where
    // the module cannot be loaded. Without --size both numbers stay 0 and are passed on like that.
    if (!arguments.size.empty() && !ParseSize(arguments.size, &width, &height)) {
        streams.err << kCliProgram << ": --size " << arguments.size
                    << ": not a size (WxH, as 1920x1080)\n";
        return cliExit::kUsage;
    }
    std::string error;
    const MovieModuleApi* module = OpenMovieModule(&error);
    if (module == nullptr) {
        streams.err << kCliProgram << ": " << error << "\n";
        return 1;
    }
    // These pointers, like the others in the request, borrow from `arguments`, which stays
    // unchanged until makeMovie has returned.
    std::vector<const char*> sources;
    for (const std::string& source : arguments.sources) sources.push_back(source.c_str());
    // Initialized by position, so the values must keep the order of the fields in
    // MovieModuleRequest. Flags become 1 or 0, and a time that was not given becomes null.
    const MovieModuleRequest request{
        sources.data(),
        sources.size(),
        arguments.output.c_str(),
        arguments.fps,
        width,
        height,
        arguments.bDeflicker ? 1 : 0,
        arguments.bForce ? 1 : 0,
        arguments.from.empty() ? nullptr : arguments.from.c_str(),
        arguments.to.empty() ? nullptr : arguments.to.c_str(),
    };
    CCliMovieProgress progress(streams, isatty(STDOUT_FILENO) != 0);
    const MovieModuleCallbacks callbacks = Callbacks(progress);
    MovieModuleOutcome outcome{};
    int verdict = kMovieModuleFailed;
    // Created just before the long call and kept alive through the switch, where the stopped case
    // still needs it.
    CCliStopSignals signals;
    // Fills `outcome` for the result line and, through KeepText, `error` for the failure cases.
    verdict = module->makeMovie(&request, &callbacks, &outcome, KeepText, &error);
    // Ends the progress display before a result or error line is printed.
    progress.Finish();
    switch (verdict) {
        case kMovieModuleMade:
            streams.out << ResultLine(arguments, outcome) << "\n";
            return cliExit::kSuccess;
        case kMovieModuleStopped:
            streams.err << kCliProgram << ": stopped; " << arguments.output << " was not written\n";
            signals.EndBySignal();
            // The exit code if EndBySignal returns.
            return cliExit::kInterrupted;
        case kMovieModuleUsage:
            streams.err << kCliProgram << ": " << error << "\n";
            return cliExit::kUsage;
        // Takes kMovieModuleFailed and also any verdict not named above, so an unknown value
        // counts as a failure.
        default:
            streams.err << kCliProgram << ": " << error << "\n";
            return 1;
    }
}

}  // namespace

// The options are bound to the fields by reference and filled in after this function has returned.
// The shared pointer captured by the returned function keeps them alive until the command runs.
CliRun DefineMovieCommand(CLI::App& command) {
    auto arguments = std::make_shared<MovieArguments>();
    command.add_option("SOURCE", arguments->sources, "Records, folders or picture files")
        ->required();
    command.add_option("-o,--output", arguments->output, "The movie: OUT.mp4 (H.264) or OUT.webm")
        ->required();
    command.add_option("--fps", arguments->fps, "Frames a second (default 25)");
    // Kept as text here; RunMovie parses it, so a bad value gets its own message and exit code 2.
    command.add_option("--size", arguments->size,
                       "WxH: the box the movie fits in, keeping the pictures' aspect (default: "
                       "their own size within 1920x1080)");
    command.add_flag("--deflicker", arguments->bDeflicker,
                     "Even each frame's brightness against its neighbours'");
    // Both bounds are handed to the module as typed, without a check in this command.
    command.add_option("--from", arguments->from, "TIME: leave out pictures taken before it");
    command.add_option("--to", arguments->to, "TIME: leave out pictures taken after it");
    command.add_flag("--force", arguments->bForce, "Replace OUT if it exists");
    command.footer(kMovieHelpFooter);
    return [arguments](CCliStreams& streams) { return RunMovie(*arguments, streams); };
}
