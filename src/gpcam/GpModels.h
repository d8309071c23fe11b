// The camera models this backend knows by name: the ones the program is
// tested with, their identifiers (the same as the installed-model tree's),
// picture sizes, zoom range and focal lengths; and the conversions between
// libgphoto2's model names ("Canon PowerShot G2") and the program's
// ("PowerShot G2").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gpcam {

struct GpKnownModel {
    const char* pszName;  // as the program names it, e.g. "PowerShot G2"
    uint32_t dwModelId;
    uint16_t nWidth;
    uint16_t nHeight;
    uint32_t nZoomMax;               // largest zoom position
    std::vector<double> focalTable;  // mm at evenly spaced positions 0..nZoomMax
};

// G1, G2 and Pro90 IS.
const std::vector<GpKnownModel>& KnownModels();
const GpKnownModel* FindKnownModel(std::string_view name);

// libgphoto2 names models "<maker> <model>" (older lists "<maker>:<model>");
// the program wants the model alone.
std::string ModelWithoutMaker(std::string_view gpModel);
bool IsCanonModel(std::string_view gpModel);
// The known identifier, or one derived from the name (never 0) for models
// only libgphoto2 knows.
uint32_t ModelIdFor(std::string_view name);
// Focal length in mm at a zoom position, linear between the table entries.
double FocalLengthAt(const GpKnownModel& model, uint32_t zoomPosition);

}  // namespace gpcam
