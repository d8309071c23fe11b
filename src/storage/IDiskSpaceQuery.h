// The two free-space queries of a drive, behind an interface so the texts
// built from their answers can be checked for every answer a system gives.
#pragma once

#include <cstdint>
#include <string>

class IDiskSpaceQuery {
public:
    virtual ~IDiskSpaceQuery() = default;
    // Free bytes available to the user on the drive of `root`; false with
    // *error the last-error code.
    virtual bool FreeBytesForUser(const std::string& root, uint64_t* freeBytes,
                                  uint32_t* error) const = 0;
    // The older, cluster-based query; false when it fails.
    virtual bool FreeClusters(const std::string& root, uint32_t* sectorsPerCluster,
                              uint32_t* bytesPerSector, uint32_t* freeClusters) const = 0;
};

// The queries of the platform's file layer.
const IDiskSpaceQuery& PlatformDiskSpaceQuery();
