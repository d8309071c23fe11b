/*
 * Turns the errno of a failed call into a last-error code, looking at the host path to refine
 * ENOENT. The errno comes in as an argument because the stat() made here can overwrite the global
 * one.
 */
#include "platform/HostError.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace platform {

uint32_t ErrorForHostPath(const std::string& hostPath, int err) {
    if (err != ENOENT) return ErrorFromErrno(err);
    const size_t slash = hostPath.rfind('/');
    // An entry directly under the root, such as "/x", has no folder worth checking.
    if (slash == std::string::npos || slash == 0) return kErrorFileNotFound;
    struct stat info {};
    const std::string folder = hostPath.substr(0, slash);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kErrorPathNotFound;
    return kErrorFileNotFound;
}

bool FailHostCall(const std::string& hostPath, int err) {
    SetLastError(ErrorForHostPath(hostPath, err));
    return false;
}

}  // namespace platform
