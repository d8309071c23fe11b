// Shooting settings given on the command line in place of the stored ones,
// as indexes into the main window's lists. An empty optional keeps the
// stored setting.
#pragma once

#include <optional>

struct CShootingOverrides {
    std::optional<int> nMode;
    std::optional<int> nTv;
    std::optional<int> nAv;
    std::optional<int> nIso;
    std::optional<int> nSizeQuality;
    std::optional<int> nWhiteBalance;
    std::optional<int> nExposureComp;
    std::optional<int> nFlashComp;
    std::optional<bool> bFlash;
    std::optional<bool> bMacro;
    std::optional<int> nZoom;  // slider position, 0 at the tele end
};
