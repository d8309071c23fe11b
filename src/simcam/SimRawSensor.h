// The sensor data of a CCD raw shot: an RGGB Bayer mosaic of 10-bit linear
// values (black level 32, white 1023), packed four pixels into five bytes:
// the low eight bits of each pixel in order, then one byte with the top two
// bits of the four (first pixel in bits 0-1).
#pragma once

#include <cstdint>
#include <vector>

#include "simcam/SimScene.h"

namespace simcam {

constexpr int kRawBlackLevel = 32;
constexpr int kRawWhiteLevel = 1023;

// Mosaics and packs a rendered picture (width a multiple of 4).
std::vector<uint8_t> PackedSensorData(const SimImage& image);
// The 10-bit value of pixel `index` of packed data, for tests and tools.
uint16_t UnpackSensorValue(const std::vector<uint8_t>& packed, size_t index);

}  // namespace simcam
