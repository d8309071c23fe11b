#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/HostError.h"

namespace platform {

namespace {

// stat() of the host path of `path`; false with the last error set.
bool StatPath(const std::string& path, struct stat* info) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    if (stat(host.c_str(), info) != 0) return FailHostCall(host, errno);
    SetLastError(kErrorSuccess);
    return true;
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info) && S_ISDIR(info.st_mode);
}

bool CanCreateIn(const std::string& path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    // Permission bits alone do not tell (root passes them, /proc and
    // read-only mounts refuse anyway): make an empty folder there and take
    // it away again.
    std::string probe = host + "/.shotlinker-probe-XXXXXX";
    if (mkdtemp(probe.data()) == nullptr) return FailHostCall(host, errno);
    rmdir(probe.c_str());
    SetLastError(kErrorSuccess);
    return true;
}

bool CreateDirectoryOne(const std::string& path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    if (mkdir(host.c_str(), 0755) != 0) return FailHostCall(host, errno);
    SetLastError(kErrorSuccess);
    return true;
}

bool DeleteFile(const std::string& path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    if (unlink(host.c_str()) != 0) return FailHostCall(host, errno);
    SetLastError(kErrorSuccess);
    return true;
}

// Linux keeps no settable creation time, so the modification time (and the
// access time with it) carries the stamp.
bool SetFileTimes(const std::string& path, std::time_t time) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    const timespec times[2] = {{time, 0}, {time, 0}};
    if (utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return FailHostCall(host, errno);
    SetLastError(kErrorSuccess);
    return true;
}

}  // namespace platform
