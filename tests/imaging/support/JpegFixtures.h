// Synthetic pictures for the imaging tests, encoded with libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// W x H RGB pixels, 3 bytes each, rows top-down.
Bytes NoisePixels(uint32_t width, uint32_t height, uint32_t seed = 1);
Bytes UniformPixels(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b);

struct JpegOptions {
    int quality = 90;
    bool grayscale = false;  // one component, from the pixels' green
    bool cmyk = false;       // four components (Adobe, inverted): C = R, M = G, Y = B, K = 255
    bool progressive = false;
    bool fullChroma = false;  // 4:4:4 instead of 4:2:0
    bool jfif = true;         // write the JFIF APP0 marker
    std::vector<Bytes> app1;  // APP1 payloads (without marker and length), written after SOI/APP0
};

Bytes EncodeJpeg(const Bytes& rgb, uint32_t width, uint32_t height,
                 const JpegOptions& options = {});

// A noise picture of the given size, quality 90.
Bytes NoiseJpeg(uint32_t width, uint32_t height, uint32_t seed = 1);

struct ReferencePicture {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgb;
    const uint8_t* Pixel(uint32_t x, uint32_t y) const {
        return rgb.data() + (size_t{y} * width + x) * 3;
    }
};

// libjpeg's own RGB decode of `jpeg` at 1/denominator, for comparison.
ReferencePicture DecodeReference(const Bytes& jpeg, unsigned denominator);

}  // namespace fixtures
