/*
 * Reduces a rendered RGB picture to one channel per pixel, maps it through a table built on first
 * use, and packs the result. Packer and unpacker share the same group and lane arithmetic, so they
 * must change together.
 */
#include "simcam/SimRawSensor.h"

#include <array>
#include <cmath>

namespace simcam {

namespace {

// The camera's tone curve undone: output levels back to linear sensor values.
std::array<uint16_t, 256> Linearise() {
    std::array<uint16_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        double linear = std::pow(v / 255.0, 2.2);
        table[v] =
            uint16_t(std::lround(kRawBlackLevel + linear * (kRawWhiteLevel - kRawBlackLevel)));
    }
    return table;
}

}  // namespace

std::vector<uint8_t> PackedSensorData(const SimImage& image) {
    static const std::array<uint16_t, 256> linear = Linearise();
    size_t pixels = size_t(image.nWidth) * image.nHeight;
    std::vector<uint8_t> packed((pixels + 3) / 4 * 5, 0);
    for (size_t i = 0; i < pixels; ++i) {
        size_t x = i % size_t(image.nWidth), y = i / size_t(image.nWidth);
        int channel = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
        uint16_t value = linear[image.rgb[i * 3 + channel]];
        size_t group = i / 4 * 5, lane = i % 4;
        packed[group + lane] = uint8_t(value);
        // The OR relies on the zero fill above. Value 600 in lane 2 stores 88 in its own byte and
        // adds 2 << 4 = 32 here.
        packed[group + 4] |= uint8_t((value >> 8) << (2 * lane));
    }
    return packed;
}

uint16_t UnpackSensorValue(const std::vector<uint8_t>& packed, size_t index) {
    size_t group = index / 4 * 5, lane = index % 4;
    // Needs the group's fifth byte too, so an index past the last whole group gives 0.
    if (group + 4 >= packed.size()) return 0;
    return uint16_t(packed[group + lane] | ((packed[group + 4] >> (2 * lane)) & 3) << 8);
}

}  // namespace simcam
