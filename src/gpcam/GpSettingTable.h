// The settings of the 48-byte block that a camera library can hold, each
// with the widget names that carry it and the labels of its codes. Labels
// come from libgphoto2's canon camera library (which drives the G1, G2 and
// Pro90 IS); aliases and values cover the other libraries' spellings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "psdkinc/psReleaseParams.h"

namespace gpcam {

// Rows are written with designated initialisers; what a row leaves out
// takes the default here.
struct GpChoice {
    uint32_t code = 0;                // the field's value in the block
    std::vector<std::string> labels;  // preferred label first
    std::optional<double> value;      // for matching labels by number
};

struct GpSetting {
    const char* pszName = nullptr;         // as the notice names it
    std::vector<const char*> widgetNames;  // tried in order
    uint32_t (*get)(const psReleaseParams&) = nullptr;
    void (*set)(psReleaseParams&, uint32_t) = nullptr;
    std::vector<GpChoice> choices;
    double tolerance = 0;    // for matching by value; 0 = labels only
    bool bRelative = false;  // tolerance relative to the value
    bool bSilent = false;    // a field the user does not set: never reported
    // When no label fits a code, the code to use instead (nullptr or 0 =
    // none), and what the notice says about it.
    uint32_t (*fallback)(uint32_t code) = nullptr;
    const char* pszFallbackNote = nullptr;
};

// Shooting mode, size and quality, flash, beep, ISO, aperture, shutter
// speed, exposure compensation, then the settings the canon library has no
// widget for: white balance, flash compensation, macro, contrast,
// saturation, sharpness.
const std::vector<GpSetting>& SettingTable();

}  // namespace gpcam
