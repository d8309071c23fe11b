/*
 * Holds one process-wide fault record behind a mutex, so its three fields change as a set and a
 * query sees them together. Clearing stores error 0, which the query reads as no fault.
 */
#include "platform/SyncFault.h"

#include <mutex>

#include "platform/FileSystem.h"

namespace platform {

namespace {

struct CSyncFault {
    std::mutex mutex;
    std::string strPrefix;
    int nError = 0;  // 0: no fault set
    bool bFolders = false;
};

CSyncFault& Fault() {
    static CSyncFault fault;
    return fault;
}

}  // namespace

void SetSyncFault(const std::string& hostPrefix, int err, bool folders) {
    CSyncFault& fault = Fault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    fault.strPrefix = hostPrefix;
    fault.nError = err;
    fault.bFolders = folders;
}

void ClearSyncFault() {
    SetSyncFault("", 0, false);
}

int InjectedSyncError(const std::string& hostPath, bool folder) {
    CSyncFault& fault = Fault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    // The prefix is compared as plain text: "/tmp/a" also matches "/tmp/ab", and a path shorter
    // than the prefix doesn't match.
    if (fault.nError == 0 || fault.bFolders != folder ||
        hostPath.compare(0, fault.strPrefix.size(), fault.strPrefix) != 0)
        return 0;
    return fault.nError;
}

}  // namespace platform
