// The interface a libgphoto2 port library ("iolib") offers to
// libgphoto2_port, which loads every shared object in the folder named by
// IOLIBS and looks up three functions by name. libgphoto2's -dev package does
// not ship this declaration, so it is written out here from the library's
// documented layout: the operations table is read by position, every member
// in this order.
#pragma once

#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-port.h>

extern "C" {

struct VcamPortOperations {
    int (*init)(GPPort*);
    int (*exit)(GPPort*);
    int (*open)(GPPort*);
    int (*close)(GPPort*);
    int (*read)(GPPort*, char*, int);
    int (*check_int)(GPPort*, char*, int, int);
    int (*write)(GPPort*, const char*, int);
    int (*update)(GPPort*);
    // Serial lines.
    int (*get_pin)(GPPort*, GPPin, GPLevel*);
    int (*set_pin)(GPPort*, GPPin, GPLevel);
    int (*send_break)(GPPort*, int);
    int (*flush)(GPPort*, int);
    // USB.
    int (*find_device)(GPPort*, int idvendor, int idproduct);
    int (*find_device_by_class)(GPPort*, int usbClass, int subclass, int protocol);
    int (*clear_halt)(GPPort*, int ep);
    int (*msg_write)(GPPort*, int request, int value, int index, char* bytes, int size);
    int (*msg_read)(GPPort*, int request, int value, int index, char* bytes, int size);
    int (*msg_interface_write)(GPPort*, int request, int value, int index, char* bytes, int size);
    int (*msg_interface_read)(GPPort*, int request, int value, int index, char* bytes, int size);
    int (*msg_class_write)(GPPort*, int request, int value, int index, char* bytes, int size);
    int (*msg_class_read)(GPPort*, int request, int value, int index, char* bytes, int size);
    // USB disk direct and SCSI.
    int (*seek)(GPPort*, int offset, int whence);
    int (*send_scsi_cmd)(GPPort*, int to_dev, char* cmd, int cmd_size, char* sense, int sense_size,
                         char* data, int data_size);
    int (*reset)(GPPort*);
};

// What a port library exports.
__attribute__((visibility("default"))) GPPortType gp_port_library_type();
__attribute__((visibility("default"))) int gp_port_library_list(GPPortInfoList* list);
__attribute__((visibility("default"))) VcamPortOperations* gp_port_library_operations();
}
