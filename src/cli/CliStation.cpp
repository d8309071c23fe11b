// shotlinker-cli station: a camera station that runs unattended. `check`
// reads a station file and prints a day's plan, `run` runs the station until
// it is stopped, `status` says what a running or stopped station is doing.
#include "cli/CliStation.h"

#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "platform/Clock.h"
#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/PlanDay.h"
#include "station/ReadStationFile.h"

namespace {

struct CheckArgs {
    // CLI11 writes the parsed values into these fields, and RunCheck reads them only after parsing
    // has finished.
    std::string strFile;
    std::string strDate;
    bool bJson = false;
};

int RunCheck(const CheckArgs& args, CCliStreams& streams) {
    CStationFile file;
    std::string error;
    if (!ReadStationFile(args.strFile, &file, &error)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return cliExit::kUsage;
    }
    // Today in local time stands unless --date is given. A date that cannot be parsed ends the
    // command before anything is planned, so `date` is never used after a failed parse.
    platform::CLocalDate date = LocalDateOf(platform::Clock().Now());
    if (!args.strDate.empty() && !ParseDate(args.strDate, &date)) {
        streams.err << kCliProgram << ": --date: '" << args.strDate
                    << "' is no date: write YYYY-MM-DD\n";
        return cliExit::kUsage;
    }
    const CDayPlan plan = PlanDay(file, date);
    if (args.bJson)
        streams.out << DayPlanJson(plan) << std::endl;
    else
        streams.out << "Station file: " << file.strPath << "\nPictures: " << file.strFolder << "\n"
                    << DayPlanText(plan) << std::flush;
    return cliExit::kSuccess;
}

void DefineCheck(CLI::App& station, std::shared_ptr<CliRun> chosen) {
    // The options keep references into this object, and the stored function reads it after
    // DefineCheck has returned, so it is shared rather than a local variable.
    auto args = std::make_shared<CheckArgs>();
    CLI::App* check =
        station.add_subcommand("check", "Check a station file and print a day's plan");
    check->add_option("FILE", args->strFile, "The station file (TOML)")->required();
    check->add_option("--date", args->strDate, "The day to plan, YYYY-MM-DD (default: today)");
    check->add_flag("--json", args->bJson,
                    "Print the plan as JSON: date, sun times and windows, times in local ISO "
                    "8601 with offset");
    // Parsing only records what to run. RunCheck needs the streams, which arrive when the function
    // returned by DefineStationCommand is called.
    check->callback([args, chosen] {
        *chosen = [args](CCliStreams& streams) { return RunCheck(*args, streams); };
    });
}

}  // namespace

CliRun DefineStationCommand(CLI::App& command) {
    // Empty until the callback of the parsed subcommand fills it. The function returned below
    // shares it and looks inside only when called, so it finds the choice made in between.
    auto chosen = std::make_shared<CliRun>();
    // Exactly one subcommand must be named. Without this rule `chosen` could still be empty when
    // it is called, and calling an empty std::function throws.
    command.require_subcommand(1, 1);
    DefineCheck(command, chosen);
    DefineStationRun(command, chosen);
    DefineStationStatus(command, chosen);
    command.footer(
        "Exit codes: 0 success; 1 the station could not start (its folder or record cannot be "
        "written);\n2 a bad station file (the message names the line and the key) or bad usage.");
    return [chosen](CCliStreams& streams) { return (*chosen)(streams); };
}
