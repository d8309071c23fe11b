// Last-error codes for failed host calls on a mapped path (internal to the
// platform layer).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Like ErrorFromErrno, but a missing entry gives 3 (path not found) when its
// folder is missing too and 2 (file not found) when only the entry is.
uint32_t ErrorForHostPath(const std::string& hostPath, int err);

// Sets the last error for a failed host call on `hostPath`; returns false.
bool FailHostCall(const std::string& hostPath, int err);

}  // namespace platform
