/*
 * Translates libgphoto2 codes into driver codes and user texts. ResultFromGp looks for a claimed
 * device first, then for a lost connection, and leaves the rest to its switch. TextFromGp uses the
 * same claim test, so the in-use code and the in-use advice go together.
 */
#include "gpcam/GpResult.h"

#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>

namespace gpcam {

// The extern declaration in the header gives this pointer external linkage; a const at namespace
// scope would otherwise be local to this file.
const char* const kCameraInUseText =
    "The camera is in use by another program (gvfs-gphoto2-volume-monitor?): unmount it in the "
    "file manager or run `gio mount -s gphoto2`, then connect again.";

namespace {

bool IsClaimedElsewhere(int gpResult) {
    return gpResult == GP_ERROR_IO_USB_CLAIM || gpResult == GP_ERROR_IO_LOCK;
}

}  // namespace

psResult ResultFromGp(int gpResult) {
    using namespace psErr;
    // libgphoto2's errors are negative, and its calls may return a positive count or index, so
    // everything from GP_OK up is success.
    if (gpResult >= GP_OK) return 0;
    if (IsClaimedElsewhere(gpResult)) return kCameraInUse;
    // The general I/O, read and write errors are caught here and never reach the switch.
    if (IsConnectionLost(gpResult)) return kConnectionLost;
    switch (gpResult) {
        case GP_ERROR_MODEL_NOT_FOUND:
        case GP_ERROR_UNKNOWN_PORT:
            return kCameraNotFound;
        case GP_ERROR_CAMERA_BUSY:
            return Llsdk(DEVICE_BUSY);
        case GP_ERROR_NOT_SUPPORTED:
            return kNotSupported;
        case GP_ERROR_NO_MEMORY:
            return Llsdk(MEM_ALLOC_FAILED);
        case GP_ERROR_BAD_PARAMETERS:
            return kInvalidParameter;
        case GP_ERROR_CANCEL:
            return Llsdk(OPERATION_CANCELLED);
        case GP_ERROR_NO_SPACE:
            return Llsdk(DEVICE_MEMORY_FULL);
        case GP_ERROR_CORRUPTED_DATA:
            return Llsdk(psErr::FILE_DATA_CORRUPT);
        // Shares the busy code with GP_ERROR_CAMERA_BUSY, so callers cannot tell the two apart by
        // the result.
        case GP_ERROR_TIMEOUT:
            return Llsdk(DEVICE_BUSY);
        case GP_ERROR_CAMERA_ERROR:
            return Llsdk(DEVICE_INTERNAL_ERROR);
        case GP_ERROR_LIBRARY:
            return Llsdk(MISSING_SUBCOMPONENT);
        // A negative code without a case still comes out as an error, never as success.
        default:
            return Llsdk(INTERNAL_ERROR);
    }
}

std::string TextFromGp(int gpResult, const std::string& detail) {
    if (gpResult >= GP_OK) return {};
    // The advice replaces the whole message here, and `detail` is dropped.
    if (IsClaimedElsewhere(gpResult)) return kCameraInUseText;
    std::string text = "libgphoto2: ";
    text += gp_result_as_string(gpResult);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

bool IsConnectionLost(int gpResult) {
    switch (gpResult) {
        case GP_ERROR_IO:
        case GP_ERROR_IO_READ:
        case GP_ERROR_IO_WRITE:
        case GP_ERROR_IO_INIT:
        case GP_ERROR_IO_UPDATE:
        case GP_ERROR_IO_USB_FIND:
        case GP_ERROR_IO_USB_CLEAR_HALT:
            return true;
        // Claim and lock errors end here, since the camera is still present but held elsewhere; a
        // timeout does not count as a lost connection either.
        default:
            return false;
    }
}

}  // namespace gpcam
