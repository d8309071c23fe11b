/*
 * Answers the two free-space queries by passing them to the platform's file layer, through one
 * shared object.
 */
#include "storage/IDiskSpaceQuery.h"

#include "platform/FileSystem.h"

namespace {

class CPlatformDiskSpaceQuery : public IDiskSpaceQuery {
public:
    bool FreeBytesForUser(const std::string& root, uint64_t* freeBytes,
                          uint32_t* error) const override {
        // The error code is fetched straight after the failed call, before another platform call
        // can replace it; on success *error is left alone.
        if (platform::GetDiskFreeSpaceEx(root, freeBytes)) return true;
        *error = platform::GetLastError();
        return false;
    }

    bool FreeClusters(const std::string& root, uint32_t* sectorsPerCluster,
                      uint32_t* bytesPerSector, uint32_t* freeClusters) const override {
        // The platform call wants a place for the total, which the interface does not pass on.
        uint32_t totalClusters = 0;
        return platform::GetDiskFreeSpace(root, sectorsPerCluster, bytesPerSector, freeClusters,
                                          &totalClusters);
    }
};

const CPlatformDiskSpaceQuery g_platformQuery;

}  // namespace

const IDiskSpaceQuery& PlatformDiskSpaceQuery() {
    return g_platformQuery;
}
