/*
 * Turns a port name into a device node path and sends the reset to that node; the two steps share
 * no state.
 */
#include "station/UsbReset.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string UsbDeviceNode(const std::string& port, const std::string& root) {
    unsigned bus = 0, device = 0;
    char end = 0;
    // The trailing %c must stay unmatched: "usb:001,005x" converts three items and is refused. The
    // limit of 999 keeps both numbers at three digits.
    if (std::sscanf(port.c_str(), "usb:%u,%u%c", &bus, &device, &end) != 2 || bus > 999 ||
        device > 999)
        return "";
    char node[32];
    std::snprintf(node, sizeof node, "/%03u/%03u", bus, device);
    return root + node;
}

bool ResetUsbDevice(const std::string& node, std::string* error) {
    const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = node + ": " + std::strerror(errno);
        return false;
    }
    const bool reset = ::ioctl(fd, USBDEVFS_RESET, 0) == 0;
    // The text is built before close, which could change errno.
    if (!reset) *error = node + ": the reset was refused: " + std::strerror(errno);
    ::close(fd);
    return reset;
}
