// The setup library of the libgphoto2 backend: finds a supported camera on
// USB, loads and unloads the driver object, lists the installed models.
// The program selects it with psSelectSetupLibrary(gpcam::SetupApi()).
#pragma once

#include <string>

#include "psdkinc/psSetup.h"

namespace gpcam {

// Named "libgphoto2".
const psSetupApi* SetupApi();

// True when a supported camera is on USB now (or the port override names
// one); `model`, when given, receives its name without the maker. The
// connection that follows takes this check's outcome (CheckCamera) instead of
// detecting again.
bool IsSupportedCameraAttached(std::string* model = nullptr);

}  // namespace gpcam
