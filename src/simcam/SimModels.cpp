/*
 * Builds a constant table of camera models once and answers lookups and lens calculations from it.
 * Callers get a model by installed name or take the default, then pass it back with a zoom
 * position or size code; the functions keep no other state. Focal length is interpolated from a
 * per-model table, while the widest aperture follows one of three curves chosen by the model. The
 * same table supplies the values written to the registry.
 */
#include "simcam/SimModels.h"

#include <algorithm>
#include <cmath>

#include "platform/CRegKey.h"
#include "psdkinc/psRecords.h"

namespace simcam {

namespace {

// The G1 and G2 zoom lens: 7.0 to 21.0 mm at positions 0, 4, ..., 40.
std::vector<double> G1G2Focal() {
    return {7.0, 7.5, 8.3, 9.3, 10.8, 12.5, 14.6, 16.8, 18.8, 20.3, 21.0};
}

// Evenly spaced on a logarithmic scale, as a zoom ring feels.
std::vector<double> GeometricFocal(double wide, double tele, int steps) {
    // Holds steps + 1 entries, both ends included, each rounded to 0.1 mm. `steps` must be above
    // 0, since it divides. For 7.1 to 21.3 mm in 8 steps, entry 4 is 7.1 * sqrt(3) = 12.3.
    std::vector<double> table;
    for (int i = 0; i <= steps; ++i) {
        double mm = wide * std::pow(tele / wide, double(i) / steps);
        table.push_back(std::round(mm * 10.0) / 10.0);
    }
    return table;
}

constexpr uint32_t kRemote = psCapability::kRemoteRelease;
constexpr uint32_t kCmd15 = psCapability::kCommand15;
constexpr SimApertureCurve kSteps = SimApertureCurve::FourSteps;
constexpr SimApertureCurve kLate = SimApertureCurve::LateClose;
constexpr SimApertureCurve kLinear = SimApertureCurve::Linear;

// Rows are positional, so their values must follow the field order of SimModel; swapping two
// neighbouring doubles would still compile. The first row is what DefaultModel returns.
std::vector<SimModel> BuildModels() {
    return {
        {0x01120000,
         "PowerShot G2",
         "PowerShot G2",
         "Firmware Version 1.00",
         kRemote | kCmd15,
         {{{2272, 1704}, {1600, 1200}, {640, 480}}},
         40,
         G1G2Focal(),
         2.0,
         2.5,
         kSteps,
         8.0,
         2.5,
         false},
        {0x01100000,
         "PowerShot G1",
         "PowerShot G1",
         "Firmware Version 1.00",
         kRemote | kCmd15,
         {{{2048, 1536}, {1024, 768}, {640, 480}}},
         40,
         G1G2Focal(),
         2.0,
         2.5,
         kSteps,
         8.0,
         2.5,
         false},
        {0x01110000,
         "PowerShot Pro90 IS",
         "PowerShot Pro90 IS",
         "Firmware Version 1.01",
         kRemote | kCmd15,
         {{{1856, 1392}, {1280, 960}, {640, 480}}},
         100,
         GeometricFocal(7.0, 70.0, 10),
         2.8,
         3.5,
         kLate,
         8.0,
         3.0,
         true},
        {0x01130000,
         "PowerShot S40",
         "PowerShot S40",
         "Firmware Version 1.10",
         kRemote,
         {{{2272, 1704}, {1600, 1200}, {640, 480}}},
         32,
         GeometricFocal(7.1, 21.3, 8),
         2.8,
         4.9,
         kLinear,
         8.0,
         2.0,
         false},
        // An older camera without remote release; it reports a longer name
        // than it is installed under.
        {0x01040000,
         "PowerShot 350",
         "PowerShot 350 Digital",
         "Firmware Version 1.00",
         0,
         {{{640, 480}, {640, 480}, {320, 240}}},
         0,
         {5.0},
         2.8,
         2.8,
         kLinear,
         8.0,
         1.5,
         false},
    };
}

}  // namespace

const char* const kInstalledModelsPath = "Software\\Canon\\PowerShot\\PSLL";

// The table is built on the first call and never changes, so pointers and references to its models
// stay valid and a model can be compared by address, as the scene renderer's settings do.
const std::vector<SimModel>& Models() {
    static const std::vector<SimModel> models = BuildModels();
    return models;
}

const SimModel* FindModel(const std::string& name) {
    for (const SimModel& model : Models())
        if (model.strName == name) return &model;
    return nullptr;
}

const SimModel& DefaultModel() {
    return Models().front();
}

double FocalLengthAt(const SimModel& model, uint32_t zoomPosition) {
    const std::vector<double>& table = model.focalTable;
    // A fixed lens leaves here, before the division by nZoomMax.
    if (model.nZoomMax == 0 || table.size() < 2) return table.empty() ? 0.0 : table.front();
    // Position 6 of 40 with 11 entries gives 1.5, halfway between 7.5 and 8.3 mm on the G2: 7.9
    // mm.
    double at =
        double(std::min(zoomPosition, model.nZoomMax)) / model.nZoomMax * double(table.size() - 1);
    // Held to the last but one entry so that below + 1 exists; at full zoom the fraction becomes 1
    // and yields the last entry.
    size_t below = std::min(size_t(at), table.size() - 2);
    double fraction = at - double(below);
    return table[below] + (table[below + 1] - table[below]) * fraction;
}

double WidestApertureAt(const SimModel& model, uint32_t zoomPosition) {
    if (model.nZoomMax == 0) return model.dWidestWide;
    double tele = double(std::min(zoomPosition, model.nZoomMax)) / model.nZoomMax;
    switch (model.apertureCurve) {
        case SimApertureCurve::FourSteps: {
            // Integer division: positions 0 to 7 give the wide value, 8 to 27 give 2.2, and 28
            // upwards the tele value.
            uint32_t step = std::min(zoomPosition, model.nZoomMax) / 4;
            return step <= 1 ? model.dWidestWide : step <= 6 ? 2.2 : model.dWidestTele;
        }
        case SimApertureCurve::LateClose:
            // With 100 positions, 92 is still wide, 93 to 98 give 3.2, and 99 and 100 give the
            // tele value.
            return tele < 119.0 / 128   ? model.dWidestWide
                   : tele < 126.0 / 128 ? 3.2
                                        : model.dWidestTele;
        case SimApertureCurve::Linear:
            break;
    }
    // Halfway along the S40's range this is 2.8 + 2.1 * 0.5 = 3.85.
    return model.dWidestWide + (model.dWidestTele - model.dWidestWide) * tele;
}

SimPictureSize PictureSize(const SimModel& model, uint8_t sizeCode) {
    return model.sizes[sizeCode < model.sizes.size() ? sizeCode : 0];
}

// Stops at the first failure, leaving the keys and values already written in place.
bool WriteInstalledModels(platform::HKEY root) {
    using namespace platform;
    for (const SimModel& model : Models()) {
        const std::string path = std::string(kInstalledModelsPath) + "\\" + model.strName;
        CRegKey key;
        if (key.Create(root, path.c_str(), KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
        const bool ok = key.WriteDword("ModelId", model.dwModelId) &&
                        key.WriteText("ModelName", model.strName) &&
                        key.WriteDword("Capabilities", model.dwCapabilities) &&
                        key.WriteDword("Width", uint32_t(model.sizes[0].nWidth)) &&
                        key.WriteDword("Height", uint32_t(model.sizes[0].nHeight));
        if (!ok) return false;
    }
    return true;
}

}  // namespace simcam
