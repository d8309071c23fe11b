#include "storage/UpdateDiskSpaceText.h"

#include "platform/FileSystem.h"
#include "storage/FormatSize.h"
#include "storage/NearestExistingFolder.h"

namespace {

bool IsNetworkPath(const std::string& path) {
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// "\\server\share\" from "\\server\share\folder" (or from "\\server\share").
std::string ShareRoot(const std::string& path) {
    // The search starts at 2 to step over the leading backslashes. In "\\server\share\folder" it
    // finds the one after "server", then the one after "share", and keeps everything up to that.
    const size_t serverEnd = path.find('\\', 2);
    if (serverEnd == std::string::npos) return path + '\\';
    const size_t shareEnd = path.find('\\', serverEnd + 1);
    if (shareEnd == std::string::npos) return path + '\\';
    return path.substr(0, shareEnd + 1);
}

// Shifting by 10 turns bytes into whole KB and leaves at most 54 bits, so the signed cast cannot
// turn negative. For example, 65,536,000,000 bytes are 64,000,000 KB and read "61.0GB free".
std::string FreeText(uint64_t freeBytes) {
    // 64-bit all the way: more than 2 TB free still reads right.
    return FormatSize64(static_cast<int64_t>(freeBytes >> 10)) + " free";
}

// Widening the first factor is enough, as the multiplication runs from left to right: 64 sectors
// of 512 bytes and 2,000,000 clusters give 65,536,000,000.
std::string OlderQueryText(const std::string& root, const IDiskSpaceQuery& query) {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    if (!query.FreeClusters(root, &sectorsPerCluster, &bytesPerSector, &freeClusters))
        return "Disk full?";
    // The product is taken in 64 bits: past 4 GB a 32-bit product wraps.
    return FreeText(static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters);
}

}  // namespace

std::string DiskSpaceRoot(const std::string& baseDirectory) {
    if (IsNetworkPath(baseDirectory)) return ShareRoot(baseDirectory);
    const std::string drive = platform::SplitPath(baseDirectory).strDrive;
    if (drive.empty()) return drive;
    // The folder as the host resolves it ("." and ".." gone), to walk up.
    const std::string host = platform::ToHostPath(baseDirectory);
    if (host.empty()) return drive;
    const std::string existing = NearestExistingFolder(platform::FromHostPath(host));
    return existing.empty() ? drive : existing;
}

std::string UpdateDiskSpaceText(const std::string& baseDirectory, const IDiskSpaceQuery& query) {
    const std::string root = DiskSpaceRoot(baseDirectory);
    uint64_t freeBytes = 0;
    uint32_t error = 0;
    if (query.FreeBytesForUser(root, &freeBytes, &error)) return FreeText(freeBytes);
    switch (error) {
        case platform::kErrorCallNotImplemented:
            return OlderQueryText(root, query);
        case platform::kErrorInvalidDrive:
        case platform::kErrorInvalidName:
        case platform::kErrorBadNetPath:  // a share this system cannot reach
            return "Invalid drive";
        default:
            // The signed cast shows codes from 2^31 up as negative numbers: 4294967295 reads
            // "Error: -1".
            return "Error: " + std::to_string(static_cast<int32_t>(error));  // as "%d"
    }
}

std::string UpdateDiskSpaceText(const std::string& baseDirectory) {
    return UpdateDiskSpaceText(baseDirectory, PlatformDiskSpaceQuery());
}
