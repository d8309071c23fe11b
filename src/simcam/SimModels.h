// The camera models the simulator can be: sizes, zoom range, focal lengths,
// apertures and capability flags, each as the real camera has them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace simcam {

struct SimPictureSize {
    int nWidth;
    int nHeight;
};

// How the widest aperture narrows as the lens zooms in.
enum class SimApertureCurve {
    Linear,     // evenly from the wide to the tele value
    FourSteps,  // G1/G2: f/2.0 to step 1, f/2.2 to step 6, f/2.5 after (steps of 4 positions)
    LateClose,  // Pro90 IS: wide value up to 119/128 of the range, 3.2 to 126/128, then tele
};

struct SimModel {
    uint32_t dwModelId;                   // as in the installed-models tree
    std::string strName;                  // installed-model name, e.g. "PowerShot G2"
    std::string strIdentityName;          // what Identify reports (may be longer)
    std::string strFirmware;              // maker-note firmware text
    uint32_t dwCapabilities;              // Query 7
    std::array<SimPictureSize, 3> sizes;  // large, medium, small
    uint32_t nZoomMax;                    // largest zoom position (0 = fixed lens)
    std::vector<double> focalTable;       // mm at evenly spaced positions 0..nZoomMax
    double dWidestWide;                   // widest f-number at the wide end
    double dWidestTele;                   // widest f-number at the tele end
    SimApertureCurve apertureCurve;
    double dSmallestAperture;  // smallest f-number
    double dFlashRangeM;       // distance the built-in flash lights fully
    bool bStabiliser;          // image stabilisation (Pro90 IS)
};

// Every model, the default (PowerShot G2) first.
const std::vector<SimModel>& Models();
// The model of that installed name (exact match), or nullptr.
const SimModel* FindModel(const std::string& name);
const SimModel& DefaultModel();

// Focal length in mm at a zoom position (clamped to the range): linear
// between the entries of the model's focal table.
double FocalLengthAt(const SimModel& model, uint32_t zoomPosition);
// Widest f-number the lens allows at a zoom position.
double WidestApertureAt(const SimModel& model, uint32_t zoomPosition);
// Picture size of a size code (0 large, 1 medium, 2 small; others large).
SimPictureSize PictureSize(const SimModel& model, uint8_t sizeCode);

// The installed-models tree below `root`, as the program's installation
// writes it: "Software\Canon\PowerShot\PSLL\<name>" with ModelId, ModelName,
// Capabilities, Width and Height. Returns false when the registry refuses.
extern const char* const kInstalledModelsPath;
bool WriteInstalledModels(platform::HKEY root);

}  // namespace simcam
