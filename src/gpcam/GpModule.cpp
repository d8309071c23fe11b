#include "gpcam/GpModule.h"

#include <string>

#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpDebugLog.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpModels.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpSetupApi.h"
#include "platform/DebugOutput.h"

namespace {

std::string TextOf(const char* text) {
    return text != nullptr ? text : "";
}

int IsSupportedCameraAttached(GpTextSink model, void* context) {
    std::string name;
    const bool attached = gpcam::IsSupportedCameraAttached(&name);
    if (attached && model != nullptr) model(context, name.c_str());
    return attached ? 1 : 0;
}

void LastErrorText(GpTextSink text, void* context) {
    text(context, gpcam::LastErrorText().c_str());
}

void SetPortOverride(const char* model, const char* port) {
    gpcam::SetPortOverride(TextOf(model), TextOf(port));
}

void SetKeepOnCard(int keep) {
    gpcam::SetKeepOnCard(keep != 0);
}

int StartDebugLog(const char* path, GpTextSink error, void* context) {
    std::string why;
    if (gpcam::StartDebugLog(TextOf(path), &why)) return 1;
    if (error != nullptr) error(context, why.c_str());
    return 0;
}

void WriteDebugLog(const char* text) {
    gpcam::WriteDebugLog(TextOf(text));
}

void DetectCameras(GpCameraSink camera, void* context) {
    for (const gpcam::GpDetectedCamera& found : gpcam::DetectCameras())
        camera(context, gpcam::ModelWithoutMaker(found.strModel).c_str(), found.strPort.c_str());
}

void SetNoticeHandler(GpTextSink notice, void* context) {
    if (notice == nullptr) {
        gpcam::SetNoticeHandler({});
        return;
    }
    gpcam::SetNoticeHandler(
        [notice, context](const std::string& text) { notice(context, text.c_str()); });
}

const GpModuleApi kApi = {
    gpcam::SetupApi, IsSupportedCameraAttached, gpcam::ForgetCheckedCamera,
    LastErrorText,   SetPortOverride,           SetKeepOnCard,
    StartDebugLog,   gpcam::StopDebugLog,       WriteDebugLog,
    DetectCameras,   SetNoticeHandler,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const GpModuleApi* shotlinker_gpcam_module(
    uint32_t version, const GpModuleHost* host) {
    if (version != kGpModuleVersion) return nullptr;
    // Inside the module the backend's trace lines reach the program's own
    // debugger output, wherever the program sends it.
    if (host != nullptr && host->debugOutput != nullptr) {
        void (*output)(const char*) = host->debugOutput;
        platform::SetDebugSink([output](const char* text) { output(text); });
    }
    return &kApi;
}
