// Finding the camera to connect to: libgphoto2's detection of the cameras
// on the bus, or the camera and port the user named, and the choice among
// them.
#pragma once

#include <string>
#include <vector>

#include "psdkinc/psTypes.h"

namespace gpcam {

struct GpDetectedCamera {
    std::string strModel;  // libgphoto2's name, e.g. "Canon PowerShot G2"
    std::string strPort;   // e.g. "usb:001,004"
    bool bCanCapture = false;
};

// The camera to use: a Canon camera that libgphoto2 can release remotely,
// a tested model (G1, G2, Pro90 IS) before any other, otherwise the first
// in bus order. -1 when none qualifies.
int PickCamera(const std::vector<GpDetectedCamera>& cameras);

// Names a camera and port instead of detecting one, as gphoto2's --camera
// and --port do: for a camera detection misses, and for tests, which point
// at a camera library of their own on a "disk:" port. A port without a
// model takes the camera detected on that port ("usb:001,006"), for when
// several are attached. Empty names detect again.
void SetPortOverride(const std::string& model, const std::string& port);

// A plain look at the USB bus (sysfs: each device's idVendor under
// `devicesFolder`) for a device of the camera maker (vendor id 0x04a9),
// before libgphoto2 loads its camera drivers, which takes far longer. A
// sysfs that lists buses but no USB bus has nothing attached by USB.
enum class GpUsbScan { kMakerAttached, kNoneAttached, kCannotTell };
GpUsbScan ScanUsbForMaker(const std::string& devicesFolder = "/sys/bus/usb/devices");

// Every camera on the bus that could be picked, in bus order, whatever the
// override names: for the user to choose one of several. Empty when
// detection fails or the plain scan sees no device of the maker.
std::vector<GpDetectedCamera> DetectCameras();

// Detects (or takes the override), and picks. With no override and no port
// library of the user's own (IOLIBS), a USB bus that shows no device of the
// maker answers "not found" without loading libgphoto2's drivers; when the
// scan cannot tell, libgphoto2 detects as always. On failure returns the
// result code and sets `whyNot` to a text for the user.
psResult FindCamera(GpDetectedCamera* chosen, std::string* whyNot);

// FindCamera for the check that chooses the backend just before a
// connection. Its outcome is kept for that connection: the next
// TakeCheckedCamera returns it instead of scanning the bus and detecting a
// second time. Changing the override, or ForgetCheckedCamera, drops it.
psResult CheckCamera(GpDetectedCamera* chosen, std::string* whyNot);
// The outcome CheckCamera kept, once; without one, FindCamera's.
psResult TakeCheckedCamera(GpDetectedCamera* chosen, std::string* whyNot);
void ForgetCheckedCamera();

// Whether a camera is still attached on `port`: asked when the camera
// library fails in words of its own (the canon library turns a read from a
// device that has gone into "OS failure"), to tell a camera that went away
// from one that refused. True for a port other than USB, and when detection
// cannot tell.
bool IsStillAttached(const std::string& port);

}  // namespace gpcam
