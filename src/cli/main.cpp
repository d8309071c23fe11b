// shotlinker-cli: headless tools over the program's own layers. Each
// subcommand lives in its own file; adding one means one line in kCommands.
#include <exception>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "cli/CTerminalSafeBuffer.h"
#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShootingCommands.h"
#include "cli/CliUsageErrors.h"

namespace {

const CCliCommand kCommands[] = {
    {"info", "Print the shooting attributes of JPEG or THM files", DefineInfoCommand},
    {"histogram", "Print the histogram of a JPEG as it is displayed (640 x 480)",
     DefineHistogramCommand},
    {"extract", "Write the JPEG picture that a CCD raw (.crw) file carries", DefineExtractCommand},
    {"capture", "Take one picture with the stored settings and the values given",
     DefineCaptureCommand},
    {"timelapse", "Take a sequence of shots at a fixed interval", DefineTimeLapseCommand},
    {"camera", "Show or set the simulated camera's configuration and faults", DefineCameraCommand},
    {"cameras", "List the supported cameras on USB with their ports (connects to none)",
     DefineCamerasCommand},
    {"card", "List or download the pictures on a real camera's card", DefineCardCommand},
    {"settings", "Show or change the settings ShotLinker stores (the window's values, the backend)",
     DefineSettingsCommand},
    {"station", "Run a camera station unattended: check its file, run it, show its status",
     DefineStationCommand},
    {"movie", "Make a movie (MP4 or WebM) of a time-lapse's pictures", DefineMovieCommand},
};

// Whether the command run prints JSON: --json given to it, or to the
// subcommand of it that runs.
bool PrintsJson(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands()) {
        const CLI::Option* json = command->get_option_no_throw("--json");
        if ((json != nullptr && json->count() > 0) || PrintsJson(*command)) return true;
    }
    return false;
}

// A command's own commands list the exit codes the command's help does
// ("station run --help" as "station --help"), after their own text.
void HandOnExitCodes(CLI::App& command) {
    const std::string codes = command.get_footer();
    if (codes.empty()) return;
    for (CLI::App* own : command.get_subcommands([](CLI::App*) { return true; })) {
        const std::string footer = own->get_footer();
        if (footer.find("Exit codes:") == std::string::npos)
            own->footer(footer.empty() ? codes : footer + "\n\n" + codes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "ShotLinker without a window: shots, time-lapses, the simulated camera, and tools for its "
        "pictures (attributes, histograms, raw files).",
        kCliProgram};
    app.set_version_flag("--version", std::string(kCliProgram) + " " + SHOTLINKER_VERSION);
    app.require_subcommand(1, 1);
    // Accepted before or after the command's name.
    app.fallthrough();
    bool quiet = false;
    bool verbose = false;
    CLI::Option* quietFlag =
        app.add_flag("-q,--quiet", quiet, "Print only errors and the result lines (files saved)");
    app.add_flag("-v,--verbose", verbose,
                 "Print more: the camera SDK's trace lines on stderr, as --trace does")
        ->excludes(quietFlag);
    std::vector<std::pair<CLI::App*, CliRun>> commands;
    for (const CCliCommand& command : kCommands) {
        CLI::App* parser = app.add_subcommand(command.name, command.description);
        commands.emplace_back(parser, command.define(*parser));
        HandOnExitCodes(*parser);
    }
    // Every text of outside origin reaches the terminal made safe, from the
    // usage errors that quote what was typed on.
    const CTerminalSafeBuffer safeErrors(std::cerr);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportUsageError(app, error, argc, argv, std::cout, std::cerr);
    }
    // JSON is printed as JSON, in valid UTF-8 with its own escapes.
    std::optional<CTerminalSafeBuffer> safeOutput;
    if (!PrintsJson(app)) safeOutput.emplace(std::cout);
    CCliStreams streams{std::cout, std::cerr,
                        quiet     ? CliVerbosity::kQuiet
                        : verbose ? CliVerbosity::kVerbose
                                  : CliVerbosity::kNormal};
    try {
        for (auto& [parser, run] : commands) {
            if (parser->parsed()) return run(streams);
        }
    } catch (const std::exception& error) {
        std::cerr << kCliProgram << ": " << error.what() << "\n";
        return 1;
    }
    return cliExit::kUsage;
}
