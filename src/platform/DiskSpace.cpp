/*
 * Answers the Windows disk-space queries from statvfs. Both functions go through StatDrive, which
 * maps the root to a host path and records the last error, and then convert the block counts to
 * bytes or to sectors and clusters. Output pointers may be null.
 */
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/FileSystem.h"
#include "platform/HostError.h"

namespace platform {

namespace {

// statvfs of the folder of `root`; "" asks about drive C:, as a missing
// root asks about the current drive on Windows.
bool StatDrive(const std::string& root, struct statvfs* info) {
    const std::string host = ToHostPath(root.empty() ? std::string("C:\\") : root);
    if (host.empty()) return false;
    if (statvfs(host.c_str(), info) != 0) {
        // A missing folder is reported as a path not found, bypassing the general errno mapping.
        SetLastError(errno == ENOENT ? kErrorPathNotFound : ErrorFromErrno(errno));
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

// Clamps instead of truncating, since a cast alone would make 2^32 clusters look like 0.
uint32_t Saturated(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

bool GetDiskFreeSpaceEx(const std::string& root, uint64_t* freeBytesForUser) {
    struct statvfs info {};
    if (!StatDrive(root, &info)) return false;
    // f_bavail counts blocks open to unprivileged users, in units of f_frsize.
    if (freeBytesForUser)
        *freeBytesForUser =
            static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
    return true;
}

bool GetDiskFreeSpace(const std::string& root, uint32_t* sectorsPerCluster,
                      uint32_t* bytesPerSector, uint32_t* freeClusters, uint32_t* totalClusters) {
    struct statvfs info {};
    if (!StatDrive(root, &info)) return false;
    const uint64_t fragment = info.f_frsize;
    // A 4096-byte fragment becomes 8 sectors of 512. One that 512 does not divide is reported as a
    // single sector of its own size, so the product still gives the cluster size.
    const bool whole512 = fragment >= 512 && fragment % 512 == 0;
    if (bytesPerSector) *bytesPerSector = whole512 ? 512 : Saturated(fragment);
    if (sectorsPerCluster) *sectorsPerCluster = whole512 ? Saturated(fragment / 512) : 1;
    if (freeClusters) *freeClusters = Saturated(info.f_bavail);
    if (totalClusters) *totalClusters = Saturated(info.f_blocks);
    return true;
}

}  // namespace platform
