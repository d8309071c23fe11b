#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/HostError.h"
#include "platform/SyncFault.h"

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

long long RegularFileSize(const std::string& path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return -1;
    struct stat info {};
    if (lstat(host.c_str(), &info) != 0) {
        FailHostCall(host, errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        SetLastError(kErrorAccessDenied);
        return -1;
    }
    SetLastError(kErrorSuccess);
    return static_cast<long long>(info.st_size);
}

namespace {

// The fallback for file systems without an atomic no-replace rename: a hard
// link cannot replace an entry either, and the old name goes afterwards.
bool LinkThenUnlink(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) != 0) return FailHostCall(to, errno);
    unlink(from.c_str());
    return true;
}

}  // namespace

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
    const std::string hostFrom = ToHostPath(from);
    const std::string hostTo = ToHostPath(to);
    if (hostFrom.empty() || hostTo.empty()) return false;
    if (renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return FailHostCall(hostTo, errno);
        if (!LinkThenUnlink(hostFrom, hostTo)) return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

bool SyncFolder(const std::string& folder) {
    const std::string host = ToHostPath(folder);
    if (host.empty()) return false;
    const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailHostCall(host, errno);
    bool synced = true;
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Some file systems cannot sync a folder; their entries are as
        // durable as they get.
        if (errno != EINVAL) synced = FailHostCall(host, errno);
        break;
    }
    if (synced)
        if (const int injected = InjectedSyncError(host, true))
            synced = FailHostCall(host, injected);
    close(fd);
    if (synced) SetLastError(kErrorSuccess);
    return synced;
}

long CurrentProcessId() {
    return static_cast<long>(getpid());
}

bool ProcessIsRunning(long processId) {
    if (processId <= 0) return false;
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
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
