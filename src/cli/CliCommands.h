// The subcommands of shotlinker-cli, one file each; main.cpp lists them.
#pragma once

#include "cli/CCliCommand.h"

CliRun DefineInfoCommand(CLI::App& command);
CliRun DefineHistogramCommand(CLI::App& command);
CliRun DefineExtractCommand(CLI::App& command);
CliRun DefineSettingsCommand(CLI::App& command);
CliRun DefineStationCommand(CLI::App& command);
CliRun DefineMovieCommand(CLI::App& command);
