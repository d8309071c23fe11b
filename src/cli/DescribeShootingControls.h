// The settings a shot is about to use, as one line for the terminal.
#pragma once

#include <string>

#include "shooting/CShootingControls.h"
#include "shooting/CToneSettings.h"

// "Settings: Program mode, Tv Auto, Av Auto, ISO 50, Large/Fine, ...";
// `focal` is the focal length text of the zoom ("" when not known).
std::string DescribeShootingControls(const CShootingControls& controls, const CToneSettings& tones,
                                     const std::string& focal);
