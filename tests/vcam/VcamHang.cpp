/*
 * Keeps the hang state in camera.conf rather than in the process, so a camera that hung in one
 * process is still hung in the next.
 */
#include "VcamHang.h"

#include <gphoto2/gphoto2-port-result.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vcam {

namespace {

constexpr long kDefaultHangMs = 100;

}  // namespace

bool StopsAnswering(const CVcamControl& control, bool counted) {
    if (control.Get("hung") == "1") return true;
    const long left = control.GetNumber("hang_after", -1);
    // With hang_after=2 two counted transfers pass and the third hangs. Uncounted ones pass while
    // the count is above 0, but at 0 they trigger the hang too.
    if (left < 0 || (left > 0 && !counted)) return false;
    if (left > 0) {
        control.Set("hang_after", std::to_string(left - 1));
        return false;
    }
    // Disarms the countdown, or the camera would hang again right after a reset.
    control.Set("hang_after", "-1");
    control.Set("hung", "1");
    control.Log("stopped answering");
    return true;
}

int WaitUnanswered(const CVcamControl& control, int portTimeoutMs) {
    long wait = std::max(0L, control.GetNumber("hang_ms", kDefaultHangMs));
    // A port timeout of 0 or less sets no cap.
    if (portTimeoutMs > 0) wait = std::min(wait, long(portTimeoutMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return GP_ERROR_TIMEOUT;
}

bool TakeUsbReset(const CVcamControl& control) {
    if (control.Get("usb_reset") != "1") return false;
    control.Set("usb_reset", "0");
    return true;
}

void ClearHang(const CVcamControl& control) {
    control.Log("usb reset");
    if (control.Get("hung") == "1") control.Set("hung", "0");
}

}  // namespace vcam
