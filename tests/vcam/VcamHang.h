// A camera that stops answering on USB, as a PowerShot's firmware sometimes
// does after days on its cable: it stays on the bus and can be opened and
// claimed, but every transfer waits out its timeout unanswered, until the
// device is reset. camera.conf `hang_after=N` lets N more transfers through
// and then sets `hung=1`; `hang_ms` is how long an unanswered transfer
// waits (at most the port's own timeout). A reset clears `hung`: the port's
// own (libgphoto2's gp_port_reset) or a USBDEVFS_RESET on the device node,
// which the tests' side asks for with `usb_reset=1` (there is no kernel
// device to take the ioctl).
#pragma once

#include "VcamControl.h"

namespace vcam {

// True once the camera has stopped answering; a `counted` transfer counts
// `hang_after` down.
bool StopsAnswering(const CVcamControl& control, bool counted);
// An unanswered transfer: waits `hang_ms` (100 by default), no longer than
// `portTimeoutMs`, and times out.
int WaitUnanswered(const CVcamControl& control, int portTimeoutMs);
// True, once, after the tests' side reset the device node (`usb_reset=1`).
bool TakeUsbReset(const CVcamControl& control);
// What a reset does to a camera that stopped answering: it answers again.
void ClearHang(const CVcamControl& control);

}  // namespace vcam
