// The libgphoto2 backend, opened when the program first talks to a real
// camera: gpcam.so in the modules folder beside the program's own
// (<executable folder>/SHOTLINKER_MODULE_DIR), through its one C entry point
// (gpcam/GpModule.h). Programs that never reach a real camera never load
// libgphoto2. A module that is missing or cannot be opened is an error the
// user is told about; it never turns into the simulated camera.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gpcam/GpModule.h"

// The module's table, opened on the first call. Null when the module cannot
// be opened; `error`, when given, then says why, for the user.
const GpModuleApi* RealCameraModule(std::string* error = nullptr);
// The table if the module is open already, else null (nothing is loaded).
const GpModuleApi* OpenRealCameraModule();
// Where the module is looked for.
std::string RealCameraModulePath();
// A GpTextSink that copies the text into the std::string `context` points to.
void KeepModuleText(void* context, const char* text);

// For a program that links the backend itself (its tests): this table is
// used instead of opening the module.
void UseLinkedRealCameraModule(const GpModuleApi* api);

// What a connection gets when the module cannot be opened: a setup library
// named as the real one whose every call fails, so the program reports a
// failed connection (CameraBackendFailureHint says why) and never takes
// another camera instead.
const psSetupApi* UnavailableRealCameraSetup();
// Why the module could not be opened, for the user; "" when it is open.
std::string RealCameraModuleError();

// The real-camera settings, passed on to the module. Each opens the module
// unless it is not open yet and the value is the default it starts with;
// when it cannot be opened, the connection that wants it says why.
void SetRealCameraPort(const std::string& port);
void SetRealCameraKeepOnCard(bool keep);
// Notices for the status line; kept until the module opens, and an empty
// handler restores the default (the debugger output).
void SetRealCameraNoticeHandler(std::function<void(const std::string&)> handler);

// libgphoto2's debug log with the program's trace lines (gpcam/GpDebugLog.h).
// Starting opens the module; false, with `error` set, when the module or the
// file cannot be opened.
bool StartRealCameraDebugLog(const std::string& path, std::string* error);
void StopRealCameraDebugLog();
void WriteRealCameraDebugLog(const char* text);
