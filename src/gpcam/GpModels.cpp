/*
 * Holds the fixed table of three camera models and turns libgphoto2's model names into the
 * program's names, identifiers and focal lengths. Lookups compare the whole name without its
 * maker, so a libgphoto2 name has to pass through ModelWithoutMaker before FindKnownModel or
 * ModelIdFor can match it. FocalLengthAt then works from the model's own table and zoom range.
 */
#include "gpcam/GpModels.h"

#include <algorithm>
#include <cmath>

namespace gpcam {

namespace {

// The G1 and G2 lens: 7.0 to 21.0 mm at zoom positions 0, 4, ..., 40.
const std::vector<double> kG1G2Focal = {7.0,  7.5,  8.3,  9.3,  10.8, 12.5,
                                        14.6, 16.8, 18.8, 20.3, 21.0};

// The Pro90 IS lens, 7.0 to 70.0 mm over positions 0..100, evenly on a
// logarithmic scale.
std::vector<double> Pro90Focal() {
    std::vector<double> table;
    // Eleven entries, ten positions apart, rounded to a tenth of a millimetre: i = 3 gives 7.0 *
    // 10^0.3 = 13.97, stored as 14.0.
    for (int i = 0; i <= 10; ++i)
        table.push_back(std::round(7.0 * std::pow(10.0, i / 10.0) * 10.0) / 10.0);
    return table;
}

constexpr std::string_view kCanon = "Canon";

}  // namespace

const std::vector<GpKnownModel>& KnownModels() {
    // Built once on the first call and never changed, so the pointers FindKnownModel hands out
    // stay valid.
    static const std::vector<GpKnownModel> models = {
        {.pszName = "PowerShot G1",
         .dwModelId = 0x10F1,
         .nWidth = 2048,
         .nHeight = 1536,
         .nZoomMax = 40,
         .focalTable = kG1G2Focal},
        {.pszName = "PowerShot G2",
         .dwModelId = 0x10F2,
         .nWidth = 2272,
         .nHeight = 1704,
         .nZoomMax = 40,
         .focalTable = kG1G2Focal},
        {.pszName = "PowerShot Pro90 IS",
         .dwModelId = 0x10E9,
         .nWidth = 1856,
         .nHeight = 1392,
         .nZoomMax = 100,
         .focalTable = Pro90Focal()},
    };
    return models;
}

const GpKnownModel* FindKnownModel(std::string_view name) {
    for (const GpKnownModel& model : KnownModels())
        if (name == model.pszName) return &model;
    return nullptr;
}

std::string ModelWithoutMaker(std::string_view gpModel) {
    // The name must be longer than the maker so that the separator can be read: "Canon" alone
    // comes back unchanged.
    if (gpModel.size() > kCanon.size() && gpModel.substr(0, kCanon.size()) == kCanon &&
        (gpModel[kCanon.size()] == ' ' || gpModel[kCanon.size()] == ':'))
        return std::string(gpModel.substr(kCanon.size() + 1));
    return std::string(gpModel);
}

bool IsCanonModel(std::string_view gpModel) {
    // The stripped name differs from the original exactly when a Canon prefix was removed.
    return ModelWithoutMaker(gpModel) != gpModel;
}

uint32_t ModelIdFor(std::string_view name) {
    if (const GpKnownModel* known = FindKnownModel(name)) return known->dwModelId;
    // FNV-1a, kept clear of the known identifiers' range.
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    // The fixed top byte keeps the result from being 0; the hash fills the other 24 bits.
    return 0x47000000u | (hash & 0x00FFFFFFu);
}

double FocalLengthAt(const GpKnownModel& model, uint32_t zoomPosition) {
    const std::vector<double>& table = model.focalTable;
    if (table.empty()) return 0.0;
    if (model.nZoomMax == 0 || table.size() < 2) return table.front();
    // Position 10 of 40 with eleven entries gives 2.5, halfway between 8.3 and 9.3 mm: 8.8 mm.
    double at =
        double(std::min(zoomPosition, model.nZoomMax)) / model.nZoomMax * double(table.size() - 1);
    // At the largest position `at` is the last index; stopping one entry short keeps below + 1
    // inside the table.
    size_t below = std::min(size_t(at), table.size() - 2);
    return table[below] + (table[below + 1] - table[below]) * (at - double(below));
}

}  // namespace gpcam
