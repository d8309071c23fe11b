// The flush fault of FileSystem.h (SetSyncFault), as the file layer asks it.
#pragma once

#include <string>

namespace platform {

// The errno a flush of `hostPath` (a file, or with `folder` a folder) is to
// fail with under the fault set for tests; 0 when none applies.
int InjectedSyncError(const std::string& hostPath, bool folder);

}  // namespace platform
