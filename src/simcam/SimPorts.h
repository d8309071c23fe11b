// The ports the setup library has handed out: each GetDevicePort gives the
// port record a fresh device number that remembers the owner window, so
// the driver's Open (which gets only the port record) knows where to
// deliver events.
#pragma once

#include <cstdint>

#include "psdkinc/psTypes.h"

namespace simcam {

uint32_t RegisterPort(psWindowHandle* owner);
// The owner window of a device number, or nullptr for one never handed out
// (or so old it has been forgotten).
psWindowHandle* OwnerOfPort(uint32_t deviceId);

}  // namespace simcam
