/*
 * Loads the real-camera module on demand and hands out its function table, which the setters and
 * log functions here forward to. RealCameraModule opens the module if needed, while
 * OpenRealCameraModule only looks whether it is open. Both work on one process-wide ModuleState
 * guarded by its mutex. Calls through the table are made after that mutex is released.
 */
#include "backend/RealCameraModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/DebugOutput.h"
#include "platform/ProgramPaths.h"
#include "psdkinc/psErrorCodes.h"

namespace {

// The mutex guards all the other members. `api` stays null until an open succeeds, and `error`
// holds the reason of the last failed try.
struct ModuleState {
    std::mutex mutex;
    const GpModuleApi* api = nullptr;
    std::string error;
    std::function<void(const std::string&)> notices;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

void ProgramDebugOutput(const char* text) {
    platform::OutputDebugString(text);
}

const GpModuleHost kHost = {ProgramDebugOutput};

void PassNotice(void*, const char* text) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Copied under the lock and called outside it, so a handler may itself use functions here
        // that take the same, non-recursive mutex.
        handler = State().notices;
    }
    if (handler) handler(text);
}

// The notice handler in force, handed to a module just opened or to one
// whose handler changes.
void InstallNoticeHandler(const GpModuleApi* api, bool set) {
    api->setNoticeHandler(set ? PassNotice : nullptr, nullptr);
}

// Opens the module, with the state's mutex held.
const GpModuleApi* Open(ModuleState& state) {
    // Only success is remembered: after a failure the next call tries to load the module again.
    if (state.api != nullptr) return state.api;
    const std::string path = RealCameraModulePath();
    // Kept open to the end: its threads and libgphoto2's stay with it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror can return null, and building a std::string from null is undefined, so the path
        // takes its place.
        const char* why = dlerror();
        state.error = "the real-camera module cannot be loaded (" +
                      std::string(why != nullptr ? why : path) + ")";
        return nullptr;
    }
    const auto entry = reinterpret_cast<GpModuleEntry>(dlsym(handle, kGpModuleEntryName));
    // A missing entry point and an entry that returns null for this version end in the same error
    // below.
    const GpModuleApi* api = entry != nullptr ? entry(kGpModuleVersion, &kHost) : nullptr;
    if (api == nullptr) {
        state.error = "the real-camera module " + path + " is not this program's version";
        dlclose(handle);
        return nullptr;
    }
    state.api = api;
    state.error.clear();
    return api;
}

const GpModuleApi* OpenAndInstall(std::string* error) {
    ModuleState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    // Only the call that opens the module installs the waiting handler; later calls find it open
    // and leave the handler alone.
    const bool wasOpen = state.api != nullptr;
    const GpModuleApi* api = Open(state);
    if (api == nullptr && error != nullptr) *error = state.error;
    const bool notices = static_cast<bool>(state.notices);
    // Released before the module is called, so a notice raised during that call can take the mutex
    // in PassNotice.
    lock.unlock();
    if (api != nullptr && !wasOpen && notices) InstallNoticeHandler(api, true);
    return api;
}

psResult Unavailable() {
    return psErr::Llsdk(psErr::MISSING_SUBCOMPONENT);
}

// The entries are matched to psSetupApi's members by position, so their order matters. Callers
// recognise this library by its address, hence the single static object.
const psSetupApi kUnavailableSetup = {
    "libgphoto2",
    [](uint16_t, uint32_t, psWindowHandle*, psPortDescrip*, uint16_t, uint32_t) {
        return Unavailable();
    },
    [](uint32_t, pslBASE_API**, uint32_t) { return Unavailable(); },
    [](uint32_t, pslBASE_API*, uint32_t) { return Unavailable(); },
    [](pslStream*) { return Unavailable(); },
    [](uint32_t) { return Unavailable(); },
};

}  // namespace

void KeepModuleText(void* context, const char* text) {
    *static_cast<std::string*>(context) = text;
}

const GpModuleApi* RealCameraModule(std::string* error) {
    return OpenAndInstall(error);
}

const GpModuleApi* OpenRealCameraModule() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().api;
}

std::string RealCameraModulePath() {
    // The path is tidied as text only, without looking at the disk: with "../lib/x" as module
    // folder, "/opt/bin" gives "/opt/lib/x/gpcam.so".
    return (std::filesystem::path(platform::ExecutableFolder()) / SHOTLINKER_MODULE_DIR /
            "gpcam.so")
        .lexically_normal()
        .string();
}

// A notice handler reaches this table only when it is set after this call, since OpenAndInstall
// then finds the module already open.
void UseLinkedRealCameraModule(const GpModuleApi* api) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().api = api;
    State().error.clear();
}

const psSetupApi* UnavailableRealCameraSetup() {
    return &kUnavailableSetup;
}

std::string RealCameraModuleError() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().api != nullptr ? std::string() : State().error;
}

void SetRealCameraPort(const std::string& port) {
    // An empty port still goes to an open module, so that it clears a port set earlier.
    const GpModuleApi* api = port.empty() ? OpenRealCameraModule() : RealCameraModule();
    if (api != nullptr) api->setPortOverride("", port.c_str());
}

void SetRealCameraKeepOnCard(bool keep) {
    const GpModuleApi* api = keep ? RealCameraModule() : OpenRealCameraModule();
    if (api != nullptr) api->setKeepOnCard(keep ? 1 : 0);
}

void SetRealCameraNoticeHandler(std::function<void(const std::string&)> handler) {
    // Noted before the move below, after which the handler's state is unspecified.
    const bool set = static_cast<bool>(handler);
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().notices = std::move(handler);
    }
    if (const GpModuleApi* api = OpenRealCameraModule()) InstallNoticeHandler(api, set);
}

bool StartRealCameraDebugLog(const std::string& path, std::string* error) {
    std::string why;
    const GpModuleApi* api = RealCameraModule(&why);
    if (api == nullptr) {
        if (error != nullptr) *error = "cannot write the debug log " + path + ": " + why;
        return false;
    }
    // KeepModuleText writes through its context without a check, so no sink is passed when the
    // caller wants no error text.
    return api->startDebugLog(path.c_str(), error != nullptr ? KeepModuleText : nullptr, error) !=
           0;
}

void StopRealCameraDebugLog() {
    if (const GpModuleApi* api = OpenRealCameraModule()) api->stopDebugLog();
}

void WriteRealCameraDebugLog(const char* text) {
    // While no module is open the line is dropped here.
    if (const GpModuleApi* api = OpenRealCameraModule()) api->writeDebugLog(text);
}
