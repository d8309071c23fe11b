// The pictures of one shot: a 160 x 120 thumbnail and the full view (a JPEG
// of the chosen size and quality, or a CIFF raw file with the full-size
// JPEG embedded), every JPEG with the shot's Exif block.
#pragma once

#include <cstdint>
#include <vector>

#include "simcam/SimFaults.h"
#include "simcam/SimShot.h"

namespace simcam {

constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;

struct SimPictureFaults {
    bool bCorruptJpeg = false;
    bool bUndecodableJpeg = false;
    SimExifDamage exifDamage = SimExifDamage::None;
};

struct SimPictures {
    std::vector<uint8_t> thumbnail;  // empty if it could not be made
    std::vector<uint8_t> fullView;   // empty if it could not be made
    bool bRaw = false;
};

SimPictures SynthesisePictures(const SimShot& shot, const SimPictureFaults& faults = {});

}  // namespace simcam
