/*
 * Loads the movie module on first use and keeps its function table for later calls. One mutex
 * covers the check and the loading, so threads that ask together load it once. Only success is
 * remembered: after a failure the next call tries again.
 */
#include "movie/MovieModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/ProgramPaths.h"

namespace {

struct LoadedModule {
    std::mutex mutex;
    const MovieModuleApi* api = nullptr;
};

// A local static is built on first use, and the language makes that safe across threads.
LoadedModule& Loaded() {
    static LoadedModule loaded;
    return loaded;
}

}  // namespace

std::string MovieModulePath() {
    return (std::filesystem::path(platform::ExecutableFolder()) / SHOTLINKER_MODULE_DIR /
            "movie.so")
        .lexically_normal()
        .string();
}

const MovieModuleApi* OpenMovieModule(std::string* error) {
    LoadedModule& loaded = Loaded();
    std::lock_guard<std::mutex> lock(loaded.mutex);
    if (loaded.api != nullptr) return loaded.api;
    const std::string path = MovieModulePath();
    // Kept open to the end: the encoders' threads and state stay with it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* why = dlerror();
        if (error != nullptr)
            *error = "the movie module cannot be loaded (" +
                     std::string(why != nullptr ? why : path) + ")";
        return nullptr;
    }
    const auto entry = reinterpret_cast<MovieModuleEntry>(dlsym(handle, kMovieModuleEntryName));
    const MovieModuleApi* api = entry != nullptr ? entry(kMovieModuleVersion) : nullptr;
    // A missing entry point and a refused version both end here with the same message.
    if (api == nullptr) {
        if (error != nullptr)
            *error = "the movie module " + path + " is not this program's version";
        dlclose(handle);
        return nullptr;
    }
    loaded.api = api;
    return api;
}
