// The steps the capture and timelapse commands share.
#pragma once

#include <string>

#include "cli/CCliCommand.h"
#include "cli/CCliShooter.h"
#include "cli/CCliShootingView.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliRealCamera.h"
#include "cli/ShootingOptions.h"
#include "controller/CShootingOverrides.h"
#include "settings/CStoredSettings.h"

// The options both commands have besides the shooting settings.
struct CCliRunOptions {
    std::string strBackend;  // "" : the program's backend setting
    bool bTrace = false;
    CCliRealCameraOptions realCamera;
    std::string strFolder;  // --folder: the base folder for this run ("": the stored one)
    std::string strHook;    // --hook: run after each saved picture
    int nHookSeconds = 60;  // --hook-timeout
};
void DeclareRunOptions(CLI::App& command, CCliRunOptions& options);

// Reads the settings store of the user hive (it is never written here) and
// resolves the command line's shooting options against it. False, with the
// error on stderr, for an unknown value. Throws CCliUnreadableStore when the
// stored settings or backend setting could not be read.
// Also checks the real-camera options, which can fix the backend, and
// --folder, which replaces the stored base folder for this run.
bool PrepareShooting(const CShootingOptions& options, CCliRunOptions& run, CCliStreams& streams,
                     CStoredSettings& stored, CShootingOverrides& overrides);

// Chooses the backend before every connection attempt, and says
// which camera it is whenever that changes.
void ChooseBackendBeforeConnecting(CCliShooter& shooter, CCliShootingView& terminal,
                                   const CCliCameraBackend& backend);

// Connects as the window does at start; says on stderr why there is no
// camera when both attempts fail. On success prints the notes about
// changed values and the settings line.
// `port` is the real camera's port this run names ("" for none).
bool ConnectForShooting(CCliShooter& shooter, CCliShootingView& terminal, const std::string& port);

// What a shooting command runs with, made in this order once its options
// are prepared: the backend, the terminal (a live line only when stdout is
// a terminal and no JSON is printed; -q leaves out the progress lines,
// --json the result lines too) and the real-camera options, which are
// undone before the terminal goes.
struct CCliShootingSetup {
    CCliShootingSetup(const CCliRunOptions& run, const CCliStreams& streams, bool json);

    const CCliCameraBackend backend;
    CCliShootingView terminal;
    const CCliRealCamera realCamera;
};

// --folder DIR as the drive path of a base folder that can hold pictures
// ("" for no --folder). False, with the error on stderr, when it cannot.
bool ResolveFolderOption(const std::string& option, std::string* folder, CCliStreams& streams);

// The host path of a drive path, for the user to open (~ for the home folder).
std::string HostPathOf(const std::string& drivePath);
