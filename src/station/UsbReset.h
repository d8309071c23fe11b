// Resets a camera's USB device, as unplugging and plugging it in again
// would: the USBDEVFS_RESET ioctl on its device node. A camera that stopped
// answering is often only claimed again after it.
#pragma once

#include <string>

// The device node of a libgphoto2 port: "usb:001,005" is
// /dev/bus/usb/001/005. "" for a port that is no USB bus and device.
std::string UsbDeviceNode(const std::string& port, const std::string& root = "/dev/bus/usb");

// False, with `error`, when the node cannot be opened or the kernel
// refuses the reset.
bool ResetUsbDevice(const std::string& node, std::string* error);
