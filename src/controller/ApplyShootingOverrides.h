// Applies the command line's shooting settings to the controls read from the
// settings store, with the rules the window applies when the user makes the
// same choices: the mode rules for the Tv and Av lists and the limits of the
// camera model between fast speeds and wide apertures.
#pragma once

#include <string>
#include <vector>

#include "controller/CShootingOverrides.h"
#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"

// Runs once the camera is connected (`model` as the link numbers it, and
// controls.nSliderMax set for it): the mode first, then Tv, then Av, then
// the rest. A zoom past the slider's range is held at its end. The caller
// moves the zoom (which may narrow the aperture) and runs
// UpdateControlStates afterwards, as the window does after connecting.
void ApplyShootingOverrides(const CShootingOverrides& overrides, int model,
                            CShootingControls& controls, CSavedExposure& saved);

// One line for every value given on the command line that the camera's
// rules changed (a limit between speed, aperture and zoom, or the slider's
// range), so nobody is surprised by the Exif data.
std::vector<std::string> OverrideNotes(const CShootingOverrides& overrides,
                                       const CShootingControls& controls,
                                       const std::string& modelName);
