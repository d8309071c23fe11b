// The libgphoto2 backend as a module of its own (gpcam.so), which the
// programs open only when they talk to a real camera, so that a command that
// never does (a histogram, a simulated shot) does not load libgphoto2 and
// its port, camera and Exif libraries. One C entry point hands out a table
// of functions; only C types cross it, because the module and the program
// may each carry their own C++ runtime.
#pragma once

#include <cstddef>
#include <cstdint>

#include "psdkinc/psSetup.h"

extern "C" {

// Receives a text the module hands out, valid during the call.
typedef void (*GpTextSink)(void* context, const char* text);
// Receives one camera on the bus: its model without the maker, and its port.
typedef void (*GpCameraSink)(void* context, const char* model, const char* port);

// Receives one file of a camera's card: its folder, name, size in bytes and
// time (seconds since 1970, -1 when unknown).
typedef void (*GpCardFileSink)(void* context, const char* folder, const char* name, uint64_t size,
                               int64_t time);
// Receives the bytes of a file downloaded from the card.
typedef void (*GpBytesSink)(void* context, const uint8_t* data, size_t size);
// Receives a download's progress, 0..100.
typedef void (*GpProgressSink)(void* context, int percent);
// A camera's card opened for listing and downloading (gpcam/CGpCard.h).
typedef struct GpCard GpCard;

// What the program gives the module.
struct GpModuleHost {
    // The program's debugger output (platform::OutputDebugString).
    void (*debugOutput)(const char* text);
};

// The backend's functions (see GpSetupApi.h, GpCameraDetect.h, GpLastError.h,
// GpKeepOnCard.h, GpDebugLog.h, GpNotices.h); booleans are ints.
struct GpModuleApi {
    const psSetupApi* (*setupApi)();
    int (*isSupportedCameraAttached)(GpTextSink model, void* context);
    void (*forgetCheckedCamera)();
    void (*lastErrorText)(GpTextSink text, void* context);
    void (*setPortOverride)(const char* model, const char* port);
    void (*setKeepOnCard)(int keep);
    int (*startDebugLog)(const char* path, GpTextSink error, void* context);
    void (*stopDebugLog)();
    void (*writeDebugLog)(const char* text);
    void (*detectCameras)(GpCameraSink camera, void* context);
    // A null `notice` restores the default (the debugger output).
    void (*setNoticeHandler)(GpTextSink notice, void* context);
    // The card of the camera a connection would pick; null, with `error`
    // told, when no camera can be opened. Each of the next three returns 1
    // on success, else 0 with `error` told.
    GpCard* (*openCard)(GpTextSink error, void* context);
    int (*listCard)(GpCard* card, GpCardFileSink file, void* context, GpTextSink error,
                    void* errorContext);
    // With `thumbnail`, the file's thumbnail (a CRW's THM file).
    int (*getCardFile)(GpCard* card, const char* folder, const char* name, int thumbnail,
                       GpBytesSink bytes, GpProgressSink progress, void* context, GpTextSink error,
                       void* errorContext);
    int (*deleteCardFile)(GpCard* card, const char* folder, const char* name, GpTextSink error,
                          void* errorContext);
    void (*closeCard)(GpCard* card);
};

// Bumped whenever GpModuleHost or GpModuleApi change.
constexpr uint32_t kGpModuleVersion = 2;
// The entry point's name, for dlsym.
constexpr const char* kGpModuleEntryName = "shotlinker_gpcam_module";

// Null when `version` is not the module's own. The host table must outlive
// the module; the module keeps its debugOutput.
const GpModuleApi* shotlinker_gpcam_module(uint32_t version, const GpModuleHost* host);
typedef const GpModuleApi* (*GpModuleEntry)(uint32_t version, const GpModuleHost* host);
}
