// JPEG encoding of the simulator's pictures with libjpeg, into memory, with
// the Exif block as the first segment after start-of-image.
#pragma once

#include <cstdint>
#include <vector>

#include "simcam/SimScene.h"

namespace simcam {

// libjpeg quality for the camera's quality codes: superfine 95, fine 88,
// normal 75 (raw shots embed a fine JPEG).
int JpegQualityFor(uint8_t qualityCode);

// Encodes `image`; `exif` is the APP1 payload ("Exif\0\0" + TIFF), written
// as is when not empty. Returns false (and leaves `out` empty) when libjpeg
// reports an error.
bool EncodeJpeg(const SimImage& image, int quality, const std::vector<uint8_t>& exif,
                std::vector<uint8_t>* out);

// Damages the entropy-coded data after the start-of-scan header, so the
// headers still parse but the scan does not decode cleanly. Does nothing to
// data without a scan.
void DamageJpegScan(std::vector<uint8_t>& jpeg);

// Sets the width and height of the frame header to 0, so every decoder
// refuses the picture before its scan; the segments before it (Exif) stay
// as they were. Does nothing to data without a frame header.
void BlankJpegFrameSize(std::vector<uint8_t>& jpeg);

}  // namespace simcam
