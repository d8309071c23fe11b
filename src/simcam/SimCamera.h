// The simulated PowerShot: the program's embedded camera backend. It
// presents the setup-library table and the driver object of the driver
// boundary (psdkinc) and behaves as the real camera does; its configuration
// and faults are set through SimConfig.h and SimFaults.h.
#pragma once

#include <functional>

#include "psdkinc/psSetup.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"

namespace simcam {

// The setup-library table, named "simulated camera".
const psSetupApi* SetupApi();

// The camera's own settings window (driver operation 3). The Qt program
// installs a function that shows it and answers 0, or a result code; an
// empty function removes it. Without one the operation answers
// Llsdk(NOT_SUPPORTED).
using SettingsDialogHandler = std::function<psResult(psWindowHandle* owner)>;
void SetSettingsDialogHandler(SettingsDialogHandler handler);
// Shows that window without a connection: the simulator's configuration
// (which camera is attached, on which port) must be reachable while no
// camera is. Llsdk(NOT_SUPPORTED) without a handler.
psResult ShowSettingsDialog(psWindowHandle* owner);

// The model identifier last given to SetLastModel (0 before any).
uint32_t LastModel();

}  // namespace simcam
