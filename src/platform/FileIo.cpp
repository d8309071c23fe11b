/*
 * Does file input and output on plain descriptors, reporting failure through the return value and
 * SetLastError. FileOpen records the host path of each descriptor in a table under a mutex, and
 * FileClose removes it. FileWrite and FileSync look the path up there to decide whether an
 * injected fault applies, so a descriptor opened elsewhere gets no write fault. Interrupted reads,
 * writes and syncs are repeated.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/HostError.h"
#include "platform/SyncFault.h"

namespace platform {

namespace {

// The host path of every descriptor FileOpen handed out, so that the write
// fault knows which writes it applies to.
struct COpenFiles {
    std::mutex mutex;
    std::map<int, std::string> paths;
    bool bFaultSet = false;
    std::string strFaultPrefix;
    uint64_t nFaultBytesLeft = 0;
};

COpenFiles& OpenFiles() {
    // Built on first use, and C++ makes that initialization thread-safe.
    static COpenFiles files;
    return files;
}

int HostFlags(int flags) {
    int host = O_CLOEXEC;
    // kOpenReadWrite serves as the mask for both access bits. FileOpen has already refused flags
    // with neither, so the default case means both.
    switch (flags & kOpenReadWrite) {
        case kOpenRead:
            host |= O_RDONLY;
            break;
        case kOpenWrite:
            host |= O_WRONLY;
            break;
        default:
            host |= O_RDWR;
            break;
    }
    if (flags & kOpenCreate) host |= O_CREAT;
    if (flags & kOpenTruncate) host |= O_TRUNC;
    // kOpenCreateNew counts only together with kOpenCreate. O_EXCL then makes open fail if the
    // name already exists.
    if ((flags & kOpenCreateNew) && (flags & kOpenCreate)) host |= O_EXCL | O_NOFOLLOW;
    return host;
}

// How many of `size` bytes the write fault lets through for `fd`; takes
// them off the allowance. The whole size when no fault applies.
unsigned long AllowedByFault(int fd, unsigned long size) {
    COpenFiles& files = OpenFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    if (!files.bFaultSet) return size;
    const auto found = files.paths.find(fd);
    // The prefix is compared as text, not by folder: "/tmp/a" also covers "/tmp/ab".
    if (found == files.paths.end() ||
        found->second.compare(0, files.strFaultPrefix.size(), files.strFaultPrefix) != 0)
        return size;
    // With 100 bytes left, a write of 60 passes whole and leaves 40; the next 60 gets 40, which
    // FileWrite returns with kErrorDiskFull; a third gets 0 and returns -1.
    const uint64_t allowed = std::min<uint64_t>(size, files.nFaultBytesLeft);
    files.nFaultBytesLeft -= allowed;
    return static_cast<unsigned long>(allowed);
}

// The host path FileOpen opened `fd` on; "" for another descriptor.
std::string PathOf(int fd) {
    COpenFiles& files = OpenFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    const auto found = files.paths.find(fd);
    return found == files.paths.end() ? std::string() : found->second;
}

}  // namespace

int FileOpen(const std::string& path, int flags) {
    if ((flags & kOpenReadWrite) == 0) {
        SetLastError(kErrorInvalidParameter);
        return -1;
    }
    const std::string host = ToHostPath(path);
    if (host.empty()) return -1;
    const int fd = open(host.c_str(), HostFlags(flags), 0644);
    if (fd < 0) {
        FailHostCall(host, errno);
        return -1;
    }
    struct stat info {};
    // Opening a folder read-only succeeds on the host, so it has to be turned away here.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(kErrorAccessDenied);
        return -1;
    }
    {
        COpenFiles& files = OpenFiles();
        std::lock_guard<std::mutex> lock(files.mutex);
        files.paths[fd] = host;
    }
    SetLastError(kErrorSuccess);
    return fd;
}

long FileRead(int fd, void* buffer, unsigned long size) {
    unsigned long done = 0;
    while (done < size) {
        const ssize_t count = read(fd, static_cast<char*>(buffer) + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            return -1;
        }
        // End of file is no error: the caller gets the shorter count, or 0 when nothing was left.
        if (count == 0) break;
        done += static_cast<unsigned long>(count);
    }
    SetLastError(kErrorSuccess);
    return static_cast<long>(done);
}

long FileWrite(int fd, const void* buffer, unsigned long size) {
    const unsigned long allowed = AllowedByFault(fd, size);
    unsigned long done = 0;
    while (done < allowed) {
        const ssize_t count = write(fd, static_cast<const char*>(buffer) + done, allowed - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            // Bytes already written are reported as a count even though an error followed, so
            // callers must compare the result with `size`, not just test for -1.
            return done > 0 ? static_cast<long>(done) : -1;
        }
        done += static_cast<unsigned long>(count);
    }
    if (done < size) {
        // Only the fault stops a write short without an errno of its own.
        SetLastError(kErrorDiskFull);
        return done > 0 ? static_cast<long>(done) : -1;
    }
    SetLastError(kErrorSuccess);
    return static_cast<long>(done);
}

long long FileSeek(int fd, long long offset, int origin) {
    // Indexed by `origin`: 0 is the start, 1 the current position, 2 the end. The range check
    // below guards the array.
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        SetLastError(kErrorInvalidParameter);
        return -1;
    }
    const off_t position = lseek(fd, static_cast<off_t>(offset), kWhence[origin]);
    if (position < 0) {
        SetLastError(ErrorFromErrno(errno));
        return -1;
    }
    SetLastError(kErrorSuccess);
    return position;
}

long long FileTell(int fd) {
    return FileSeek(fd, 0, 1);
}

bool FileClose(int fd) {
    {
        // The entry goes before the descriptor is closed. Once closed, its number may be given to
        // a FileOpen on another thread, and a later erase would drop that file's path.
        COpenFiles& files = OpenFiles();
        std::lock_guard<std::mutex> lock(files.mutex);
        files.paths.erase(fd);
    }
    // Linux releases the descriptor even when close reports EINTR, so that counts as closed and is
    // not retried.
    if (close(fd) != 0 && errno != EINTR) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

bool FileSync(int fd) {
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    // Reached only after the real fsync succeeded. A nonzero result is an errno value and makes
    // the sync fail.
    if (const int injected = InjectedSyncError(PathOf(fd), false)) {
        SetLastError(ErrorFromErrno(injected));
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

bool FileSetTimes(int fd, std::time_t time) {
    // The first entry is the access time, the second the modification time; both get the same
    // whole second.
    const timespec times[2] = {{time, 0}, {time, 0}};
    if (futimens(fd, times) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

void SetWriteFault(const std::string& hostPrefix, uint64_t bytesLeft) {
    COpenFiles& files = OpenFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    // Files already open are affected too, since the path is checked at each write. A second call
    // replaces the earlier prefix and allowance.
    files.bFaultSet = true;
    files.strFaultPrefix = hostPrefix;
    files.nFaultBytesLeft = bytesLeft;
}

void ClearWriteFault() {
    COpenFiles& files = OpenFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    files.bFaultSet = false;
    files.strFaultPrefix.clear();
    files.nFaultBytesLeft = 0;
}

}  // namespace platform
