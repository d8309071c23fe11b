// shotlinker-cli station run FILE: the station until SIGTERM or SIGINT.
#include "cli/CliStation.h"

void DefineStationRun(CLI::App&, std::shared_ptr<CliRun>) {}
