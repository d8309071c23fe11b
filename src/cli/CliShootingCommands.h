// The subcommands that drive the camera, one file each; main.cpp lists them.
#pragma once

#include "cli/CCliCommand.h"

CliRun DefineCaptureCommand(CLI::App& command);
CliRun DefineTimeLapseCommand(CLI::App& command);
CliRun DefineCameraCommand(CLI::App& command);
CliRun DefineCamerasCommand(CLI::App& command);
CliRun DefineCardCommand(CLI::App& command);
