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

// Detects (or takes the override), and picks. On failure returns the
// result code and sets `whyNot` to a text for the user.
psResult FindCamera(GpDetectedCamera* chosen, std::string* whyNot);

}  // namespace gpcam
