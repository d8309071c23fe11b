// shotlinker-cli station status FILE: what a running (or stopped) station is
// doing, from the status file it keeps beside its pictures and whether it
// still holds its lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cli/CliExitCodes.h"
#include "cli/CliStation.h"
#include "station/CStationStatus.h"
#include "station/ReadStationFile.h"

namespace {

struct StatusArgs {
    std::string strFile;
    bool bJson = false;
};

// A station runs while it holds its lock.
bool StationHoldsLock(const std::string& stateFolder) {
    const int fd = ::open((stateFolder + "/station.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

int RunStatus(const StatusArgs& args, CCliStreams& streams) {
    CStationFile file;
    std::string error;
    if (!ReadStationFile(args.strFile, &file, &error)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return cliExit::kUsage;
    }
    const std::string stateFolder =
        file.strStateFolder.empty() ? file.strFolder + "/.station" : file.strStateFolder;
    std::ifstream in(stateFolder + "/status.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CStationStatus status;
    if (!ParseStationStatus(text, &status)) {
        status = CStationStatus{};
        status.strStation = file.strPath;
        status.strConnection = "the station has not run yet";
        status.strTokenFile = stateFolder + "/token";
    }
    // A station killed without its end says running in its file.
    const bool running = StationHoldsLock(stateFolder);
    if (status.bRunning && !running) {
        status.bRunning = false;
        status.tNextShot = 0;
        status.strConnection = "the station is not running (it stopped without saying so)";
    }
    streams.out << (args.bJson ? StationStatusJson(status) + "\n" : StationStatusText(status))
                << std::flush;
    return cliExit::kSuccess;
}

}  // namespace

void DefineStationStatus(CLI::App& station, std::shared_ptr<CliRun> chosen) {
    auto args = std::make_shared<StatusArgs>();
    CLI::App* status =
        station.add_subcommand("status", "Show what a running or stopped station is doing");
    status->add_option("FILE", args->strFile, "The station file (TOML)")->required();
    status->add_flag("--json", args->bJson, "Print the status as one JSON object");
    status->callback([args, chosen] {
        *chosen = [args](CCliStreams& streams) { return RunStatus(*args, streams); };
    });
}
