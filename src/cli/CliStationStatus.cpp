// shotlinker-cli station status FILE: what the station is doing.
#include "cli/CliStation.h"

void DefineStationStatus(CLI::App&, std::shared_ptr<CliRun>) {}
