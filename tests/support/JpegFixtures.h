// Synthetic pictures for tests and benchmarks, encoded with libjpeg, and
// libjpeg's own decode of a picture to compare with.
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
    // Colour planes are halved both ways (4:2:0) unless one of these is set.
    bool fullChroma = false;  // 4:4:4
    bool chroma422 = false;   // halved across only, as the cameras store "fine" pictures
    bool jfif = true;         // write the JFIF APP0 marker
    std::vector<Bytes> app1;  // APP1 payloads (without marker and length), written after SOI/APP0
};

Bytes EncodeJpeg(const Bytes& rgb, uint32_t width, uint32_t height,
                 const JpegOptions& options = {});

// A noise picture of the given size, quality 90.
Bytes NoiseJpeg(uint32_t width, uint32_t height, uint32_t seed = 1);

struct DecodedJpeg {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgb;
    bool bWarnings = false;  // libjpeg saw corrupt data but went on
    const uint8_t* Pixel(uint32_t x, uint32_t y) const {
        return rgb.data() + (size_t{y} * width + x) * 3;
    }
};

// libjpeg's own RGB decode of `jpeg` at 1/denominator. False, with `out`
// empty, when libjpeg cannot decode the bytes at all.
bool DecodeJpeg(const Bytes& jpeg, DecodedJpeg* out, unsigned denominator = 1);
// The same for a picture the test knows to be sound: empty when it is not.
DecodedJpeg DecodeReference(const Bytes& jpeg, unsigned denominator);

}  // namespace fixtures
