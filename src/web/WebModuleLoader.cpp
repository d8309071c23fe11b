/*
 * Loads web.so from the module folder under the executable's own on the first call, asks it for
 * its function table and hands out that same table from then on. A mutex makes concurrent first
 * calls load it once. A failure is not remembered, so the next call tries again.
 */
#include "web/WebModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/ProgramPaths.h"

std::string WebModulePath() {
    return (std::filesystem::path(platform::ExecutableFolder()) / SHOTLINKER_MODULE_DIR / "web.so")
        .lexically_normal()
        .string();
}

const WebModuleApi* OpenWebModule(std::string* error) {
    static std::mutex mutex;
    static const WebModuleApi* api = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (api != nullptr) return api;
    const std::string path = WebModulePath();
    // Kept open to the end: the server's threads run in it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() clears its message as it returns it, so it is called once and kept.
        const char* why = dlerror();
        *error =
            "the web module cannot be loaded (" + std::string(why != nullptr ? why : path) + ")";
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebModuleEntry>(dlsym(handle, kWebModuleEntryName));
    api = entry != nullptr ? entry(kWebModuleVersion) : nullptr;
    if (api == nullptr) {
        *error = "the web module " + path + " is not this program's version";
        // Nothing of the module is in use yet, so it can be unloaded.
        dlclose(handle);
    }
    return api;
}
