/*
 * Holds the last-error code of the calling thread and translates host errno values into such
 * codes. A stored code stays until the same thread sets another, so functions that report success
 * through it have to store kErrorSuccess themselves.
 */
#include <cerrno>

#include "platform/FileSystem.h"

namespace platform {

namespace {
// Being per thread, it needs no lock, and a failure on one thread is not visible on another.
thread_local uint32_t t_lastError = kErrorSuccess;
}

uint32_t GetLastError() {
    return t_lastError;
}

void SetLastError(uint32_t code) {
    t_lastError = code;
}

// Several errno values share one code, so the errno cannot be recovered from the result. ENOENT
// gives 2 here whichever part of the path is missing; ErrorForHostPath tells the cases apart.
uint32_t ErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return kErrorSuccess;
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kErrorAccessDenied;
        case EBADF:
            return kErrorInvalidHandle;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case EROFS:
            return kErrorWriteProtect;
        case EBUSY:
        case ETXTBSY:
            return kErrorSharingViolation;
        case EINVAL:
            return kErrorInvalidParameter;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrorDiskFull;
        case ENOSYS:
            return kErrorCallNotImplemented;
        case ENOTEMPTY:
            return kErrorDirNotEmpty;
        case EEXIST:
            return kErrorAlreadyExists;
        case ENAMETOOLONG:
            return kErrorFilenameTooLong;
        case EIO:
            return kErrorIoDevice;
        default:
            return kErrorGenFailure;
    }
}

}  // namespace platform
