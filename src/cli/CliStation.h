// The parts of `shotlinker-cli station`, one file each: each declares its
// subcommand on `station` and, when it is the one parsed, sets `chosen` to
// the function that runs it.
#pragma once

#include <memory>

#include "cli/CCliCommand.h"

void DefineStationRun(CLI::App& station, std::shared_ptr<CliRun> chosen);
void DefineStationStatus(CLI::App& station, std::shared_ptr<CliRun> chosen);
