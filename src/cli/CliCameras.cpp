// shotlinker-cli cameras: the supported cameras on USB with their ports, as
// `gphoto2 --auto-detect` lists them: the real-camera backend's detection,
// without connecting to any of them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/CCameraSettings.h"
#include "backend/RealCameraModule.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShootingCommands.h"
#include "cli/JsonText.h"
#include "cli/Utf8Text.h"

namespace {

constexpr const char* kModelHeading = "Model";

// A camera module that cannot be had is an error, but finding no camera is not: that exits with
// success, as an empty array in JSON or as a sentence.
int RunCameras(bool json, CCliStreams& streams) {
    std::string error;
    // Asked before the search, so that a module failure is reported with its own reason instead of
    // passing for an empty list.
    if (!RealCameraModule(&error)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return cliExit::kNoCamera;
    }
    const std::vector<CRealCamera> cameras = FindRealCameras();
    if (json) {
        std::string list;
        for (const CRealCamera& camera : cameras)
            list += (list.empty() ? "" : ", ") + JsonObject({{"model", JsonString(camera.strModel)},
                                                             {"port", JsonString(camera.strPort)}});
        streams.out << "[" << list << "]\n";
        return cliExit::kSuccess;
    }
    if (cameras.empty()) {
        streams.out << "No supported camera found on USB.\n";
        return cliExit::kSuccess;
    }
    // The column is as wide as its longest entry, heading included. As `width` is never below a
    // model's size, the padding count in `row` cannot drop below zero, which would wrap to a huge
    // unsigned number.
    size_t width = std::string(kModelHeading).size();
    for (const CRealCamera& camera : cameras) width = std::max(width, camera.strModel.size());
    // With a longest model of 20 bytes, "Model" is followed by 20 + 2 - 5 = 17 spaces, and the
    // longest model by two.
    auto row = [&](const std::string& model, const std::string& port) {
        streams.out << Utf8Text(model) << std::string(width + 2 - model.size(), ' ') << port
                    << "\n";
    };
    row(kModelHeading, "Port");
    for (const CRealCamera& camera : cameras) row(camera.strModel, camera.strPort);
    return cliExit::kSuccess;
}

}  // namespace

CliRun DefineCamerasCommand(CLI::App& command) {
    // Parsing writes the flag into this shared value and the returned function reads it
    // afterwards, so it has to outlive this call.
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "Print a JSON array: per camera its model and port");
    command.footer(
        std::string("Lists the Canon cameras on USB that ShotLinker can shoot with (through "
                    "libgphoto2), with\nthe port to name with --port; it connects to none of "
                    "them. The simulated camera is not\nlisted.\n\n") +
        cliExit::kCamerasHelpFooter);
    return [json](CCliStreams& streams) { return RunCameras(*json, streams); };
}
