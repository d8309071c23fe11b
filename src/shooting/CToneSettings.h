// Contrast, saturation and sharpness as the More Settings dialog holds them.
#pragma once

#include <string>

// The More Settings dialog's tone choices: "Low", "Normal" or "High".
struct CToneSettings {
    std::string strContrast = "Normal";
    std::string strSaturation = "Normal";
    std::string strSharpness = "Normal";
};
