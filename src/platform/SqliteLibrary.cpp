/*
 * Loads SQLite with dlopen and fills one table of its functions, which every caller then shares.
 */
#include "platform/SqliteLibrary.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/ProgramPaths.h"

namespace platform {

namespace {

// The library's soname: the one its development files link against.
constexpr const char* kSqliteLibrary = "libsqlite3.so.0";

bool Load(CSqliteLibrary* library) {
    void* handle = dlopen(kSqliteLibrary, RTLD_NOW | RTLD_LOCAL);
    const char* missing = nullptr;
    if (handle != nullptr) {
// For `step` this looks up "sqlite3_step" and casts it to the member's type; the first name not
// found is kept for the message.
#define SHOTLINKER_SQLITE_RESOLVE(name)                                                         \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, "sqlite3_" #name)); \
    if (library->name == nullptr && missing == nullptr) missing = "sqlite3_" #name;
        SHOTLINKER_SQLITE_FUNCTIONS(SHOTLINKER_SQLITE_RESOLVE)
#undef SHOTLINKER_SQLITE_RESOLVE
        if (missing == nullptr) return true;  // kept open to the end
        dlclose(handle);
    }
    // dlerror is asked only when dlopen itself failed, as otherwise `missing` is set.
    std::fprintf(stderr, "%s: cannot use %s (%s); settings are neither read nor kept\n",
                 platform::ProgramName(), kSqliteLibrary, missing != nullptr ? missing : dlerror());
    return false;
}

}  // namespace

const CSqliteLibrary* SqliteLibrary() {
    static CSqliteLibrary library;
    // The static runs Load once, even with several threads calling, and a failure is remembered,
    // not tried again.
    static const bool loaded = Load(&library);
    return loaded ? &library : nullptr;
}

}  // namespace platform
