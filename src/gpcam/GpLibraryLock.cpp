/*
 * Provides the single process-wide mutex, created on first use.
 */
#include "gpcam/GpLibraryLock.h"

namespace gpcam {

std::mutex& GpLibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace gpcam
