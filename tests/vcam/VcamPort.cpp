// The port library itself: the virtual cameras named in SHOTLINKER_VCAM as
// USB devices on their ports, found by vendor and product id, opened (and
// claimed: a camera another process holds cannot be), and their pipes.
#include <fcntl.h>
#include <gphoto2/gphoto2-port-result.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CVcamCamera.h"
#include "GpPortLibrary.h"
#include "VcamControl.h"
#include "VcamHang.h"

struct _GPPortPrivateLibrary {
    std::shared_ptr<vcam::CVcamCamera> camera;
    int lockFd = -1;
};

namespace {

using vcam::CVcamCamera;

// The camera on the port's path, or nullptr for a path no camera is on.
std::shared_ptr<CVcamCamera> CameraOnPath(const char* path) {
    std::vector<std::string> folders = vcam::CameraFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        vcam::CVcamControl control(folders[i]);
        if (vcam::PortOf(control, i) == path) return CVcamCamera::Of(folders[i]);
    }
    return nullptr;
}

CVcamCamera* Attached(GPPort* port) {
    if (port == nullptr || port->pl == nullptr || !port->pl->camera) return nullptr;
    return port->pl->camera.get();
}

// A reset of the device node since the last transfer is taken first; then
// a camera that stopped answering leaves the transfer unanswered (its
// `result` is a timeout, after `timeoutMs` at most). Interrupt reads are not
// counted towards `hang_after`: how many the canon library makes while it
// waits for a capture depends on the machine's speed.
bool Unanswered(CVcamCamera& camera, int timeoutMs, int* result, bool counted = true) {
    if (vcam::TakeUsbReset(camera.Control())) camera.Reset();
    if (camera.IsUnplugged() || !vcam::StopsAnswering(camera.Control(), counted)) return false;
    *result = vcam::WaitUnanswered(camera.Control(), timeoutMs);
    return true;
}

int Init(GPPort* port) {
    port->pl = new _GPPortPrivateLibrary;
    return GP_OK;
}

int Exit(GPPort* port) {
    if (port->pl != nullptr && port->pl->lockFd >= 0) close(port->pl->lockFd);
    delete port->pl;
    port->pl = nullptr;
    return GP_OK;
}

// Opening claims the camera's interface, which only one process can hold:
// a lock on the camera's folder stands for the claim.
int Open(GPPort* port) {
    std::shared_ptr<CVcamCamera> camera = CameraOnPath(port->settings.usb.port);
    if (!camera || camera->IsUnplugged()) {
        gp_port_set_error(port, "Could not find USB device at '%s'.", port->settings.usb.port);
        return GP_ERROR_IO_USB_FIND;
    }
    std::string lockPath = camera->Control().Folder() + "/usb.lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) close(fd);
        gp_port_set_error(port,
                          "Could not claim interface 0 (Device or resource busy). Make sure no "
                          "other program or kernel module is using the device.");
        return GP_ERROR_IO_USB_CLAIM;
    }
    camera->Connect();
    port->pl->camera = camera;
    port->pl->lockFd = fd;
    return GP_OK;
}

int Close(GPPort* port) {
    if (port->pl == nullptr) return GP_OK;
    if (port->pl->lockFd >= 0) close(port->pl->lockFd);
    port->pl->lockFd = -1;
    port->pl->camera.reset();
    return GP_OK;
}

int Read(GPPort* port, char* bytes, int size) {
    CVcamCamera* camera = Attached(port);
    int unanswered = 0;
    if (camera && Unanswered(*camera, port->timeout, &unanswered)) return unanswered;
    return camera ? camera->Read(reinterpret_cast<uint8_t*>(bytes), size) : GP_ERROR_IO_READ;
}

int CheckInterrupt(GPPort* port, char* bytes, int size, int timeout) {
    CVcamCamera* camera = Attached(port);
    int unanswered = 0;
    if (camera && Unanswered(*camera, timeout, &unanswered, false)) return unanswered;
    return camera ? camera->CheckInterrupt(reinterpret_cast<uint8_t*>(bytes), size, timeout)
                  : GP_ERROR_IO_READ;
}

int Write(GPPort* port, const char*, int) {
    // The canon protocol writes commands on the control pipe only.
    gp_port_set_error(port, "Bulk writes are not part of this camera's protocol.");
    return GP_ERROR_IO_WRITE;
}

int Update(GPPort*) {
    return GP_OK;
}

int FindDevice(GPPort* port, int vendor, int product) {
    std::shared_ptr<CVcamCamera> camera = CameraOnPath(port->settings.usb.port);
    if (!camera || camera->IsUnplugged() || vendor != vcam::kCanonVendor ||
        product != camera->Ids().nProduct)
        return GP_ERROR_IO_USB_FIND;
    port->settings.usb.config = 1;
    port->settings.usb.interface = 0;
    port->settings.usb.altsetting = 0;
    port->settings.usb.inep = 0x81;
    port->settings.usb.outep = 0x02;
    port->settings.usb.intep = 0x83;
    port->settings.usb.maxpacketsize = 64;
    return GP_OK;
}

int FindDeviceByClass(GPPort*, int, int, int) {
    return GP_ERROR_IO_USB_FIND;
}

int ClearHalt(GPPort*, int) {
    return GP_OK;
}

int MsgWrite(GPPort* port, int request, int value, int, char* bytes, int size) {
    CVcamCamera* camera = Attached(port);
    int unanswered = 0;
    if (camera && Unanswered(*camera, port->timeout, &unanswered)) return unanswered;
    return camera ? camera->MsgWrite(request, value, reinterpret_cast<uint8_t*>(bytes), size)
                  : GP_ERROR_IO_WRITE;
}

int MsgRead(GPPort* port, int request, int value, int, char* bytes, int size) {
    CVcamCamera* camera = Attached(port);
    int unanswered = 0;
    if (camera && Unanswered(*camera, port->timeout, &unanswered)) return unanswered;
    return camera ? camera->MsgRead(request, value, reinterpret_cast<uint8_t*>(bytes), size)
                  : GP_ERROR_IO_READ;
}

int Reset(GPPort* port) {
    if (CVcamCamera* camera = Attached(port)) camera->Reset();
    return GP_OK;
}

}  // namespace

extern "C" {

GPPortType gp_port_library_type() {
    return GP_PORT_USB;
}

// One port per camera, in the order SHOTLINKER_VCAM names them, plus the
// generic "usb:" entry libgphoto2 matches a bare "usb:" against.
int gp_port_library_list(GPPortInfoList* list) {
    GPPortInfo info;
    std::vector<std::string> folders = vcam::CameraFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        vcam::CVcamControl control(folders[i]);
        control.Log("port list");  // libgphoto2 looks at the bus
        std::string path = vcam::PortOf(control, i);
        if (gp_port_info_new(&info) < GP_OK) return GP_ERROR_NO_MEMORY;
        gp_port_info_set_type(info, GP_PORT_USB);
        gp_port_info_set_name(info, "Universal Serial Bus");
        gp_port_info_set_path(info, path.c_str());
        int result = gp_port_info_list_append(list, info);
        if (result < GP_OK) return result;
    }
    if (gp_port_info_new(&info) < GP_OK) return GP_ERROR_NO_MEMORY;
    gp_port_info_set_type(info, GP_PORT_USB);
    gp_port_info_set_name(info, "");
    gp_port_info_set_path(info, "^usb:");
    gp_port_info_list_append(list, info);  // a generic entry: may be refused
    return GP_OK;
}

VcamPortOperations* gp_port_library_operations() {
    // libgphoto2_port frees the table with free().
    auto* ops = static_cast<VcamPortOperations*>(std::calloc(1, sizeof(VcamPortOperations)));
    if (ops == nullptr) return nullptr;
    ops->init = Init;
    ops->exit = Exit;
    ops->open = Open;
    ops->close = Close;
    ops->read = Read;
    ops->check_int = CheckInterrupt;
    ops->write = Write;
    ops->update = Update;
    ops->find_device = FindDevice;
    ops->find_device_by_class = FindDeviceByClass;
    ops->clear_halt = ClearHalt;
    ops->msg_write = MsgWrite;
    ops->msg_read = MsgRead;
    ops->reset = Reset;
    return ops;
}

}  // extern "C"
