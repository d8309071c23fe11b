/*
 * Wraps the C++ backend in plain C functions and hands them out as one table through a single
 * exported entry point. Incoming C strings become std::string, booleans become ints, and results
 * leave through the caller's sinks while the call is still running. A card is opened once, passed
 * back as an opaque handle to the list, get and delete calls, and finally closed.
 */
#include "gpcam/GpModule.h"

#include <memory>
#include <string>
#include <vector>

#include "gpcam/CGpCard.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpDebugLog.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpModels.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpSetupApi.h"
#include "platform/DebugOutput.h"

namespace {

// A std::string must not be built from a null pointer, so null arguments reach the backend as
// empty text.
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
    // The strings behind these pointers last only for the sink call, so a caller that wants to
    // keep them has to copy them.
    for (const gpcam::GpDetectedCamera& found : gpcam::DetectCameras())
        camera(context, gpcam::ModelWithoutMaker(found.strModel).c_str(), found.strPort.c_str());
}

void SetNoticeHandler(GpTextSink notice, void* context) {
    // A null function pointer wrapped in the lambda below would make a handler that is not empty
    // and calls null, so it is turned into an empty handler here.
    if (notice == nullptr) {
        gpcam::SetNoticeHandler({});
        return;
    }
    // The handler keeps `context` beyond this call: it must stay valid until another handler is
    // set.
    gpcam::SetNoticeHandler(
        [notice, context](const std::string& text) { notice(context, text.c_str()); });
}

// The C face of a card is the card itself.
gpcam::CGpCard* CardOf(GpCard* card) {
    return reinterpret_cast<gpcam::CGpCard*>(card);
}

// Reports `error` only on failure and only when there is a sink, then gives the C result, so the
// card functions can end with one call.
int Told(bool done, const std::string& error, GpTextSink sink, void* context) {
    if (!done && sink != nullptr) sink(context, error.c_str());
    return done ? 1 : 0;
}

GpCard* OpenCard(GpTextSink error, void* context) {
    std::string why;
    std::unique_ptr<gpcam::CGpCard> card = gpcam::CGpCard::Open(&why);
    if (!card) Told(false, why, error, context);
    // Ownership passes to the caller, who gives it back through CloseCard. After a failed open the
    // pointer is empty and release() returns null.
    return reinterpret_cast<GpCard*>(card.release());
}

int ListCard(GpCard* card, GpCardFileSink sink, void* context, GpTextSink error,
             void* errorContext) {
    std::vector<gpcam::GpCardFile> files;
    std::string why;
    // The whole listing is collected before the first file is handed out, so a listing that fails
    // halfway gives the sink nothing.
    const bool listed = CardOf(card)->List(&files, &why);
    if (listed)
        for (const gpcam::GpCardFile& file : files)
            sink(context, file.strFolder.c_str(), file.strName.c_str(), file.nSize, file.nTime);
    return Told(listed, why, error, errorContext);
}

int GetCardFile(GpCard* card, const char* folder, const char* name, int thumbnail,
                GpBytesSink bytes, GpProgressSink progress, void* context, GpTextSink error,
                void* errorContext) {
    std::vector<uint8_t> data;
    std::string why;
    // `progress` and `bytes` share `context`, while `error` gets `errorContext`. The backend is
    // given a callback even when the caller has no progress sink, hence the null check inside it.
    const bool got = CardOf(card)->Get(
        TextOf(folder), TextOf(name), thumbnail != 0, &data,
        [progress, context](int percent) {
            if (progress != nullptr) progress(context, percent);
        },
        &why);
    // The bytes arrive in one call after the download succeeded, and the buffer is freed on
    // return.
    if (got) bytes(context, data.data(), data.size());
    return Told(got, why, error, errorContext);
}

int DeleteCardFile(GpCard* card, const char* folder, const char* name, GpTextSink error,
                   void* errorContext) {
    std::string why;
    // Told takes `why` by reference, so it sees the text Delete wrote whichever argument is
    // evaluated first. Taking it by value could copy the string while it is still empty.
    return Told(CardOf(card)->Delete(TextOf(folder), TextOf(name), &why), why, error, errorContext);
}

void CloseCard(GpCard* card) {
    delete CardOf(card);
}

// Functions whose signatures are already plain C go into the table directly, the others through
// the wrappers above.
const GpModuleApi kApi = {
    .setupApi = gpcam::SetupApi,
    .isSupportedCameraAttached = IsSupportedCameraAttached,
    .forgetCheckedCamera = gpcam::ForgetCheckedCamera,
    .lastErrorText = LastErrorText,
    .setPortOverride = SetPortOverride,
    .setKeepOnCard = SetKeepOnCard,
    .startDebugLog = StartDebugLog,
    .stopDebugLog = gpcam::StopDebugLog,
    .writeDebugLog = WriteDebugLog,
    .detectCameras = DetectCameras,
    .setNoticeHandler = SetNoticeHandler,
    .openCard = OpenCard,
    .listCard = ListCard,
    .getCardFile = GetCardFile,
    .deleteCardFile = DeleteCardFile,
    .closeCard = CloseCard,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const GpModuleApi* shotlinker_gpcam_module(
    uint32_t version, const GpModuleHost* host) {
    // Checked before `host` is touched, because with another version the layout of either table
    // may differ.
    if (version != kGpModuleVersion) return nullptr;
    // Inside the module the backend's trace lines reach the program's own
    // debugger output, wherever the program sends it.
    if (host != nullptr && host->debugOutput != nullptr) {
        // The function pointer is copied, so the sink does not read the host table later.
        void (*output)(const char*) = host->debugOutput;
        platform::SetDebugSink([output](const char* text) { output(text); });
    }
    return &kApi;
}
