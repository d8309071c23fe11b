#include "MoviePictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "imaging/RawHeap.h"
#include "support/CiffBuilder.h"
#include "support/JpegFixtures.h"

namespace {

uint8_t ToSrgb(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    const double encoded =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(encoded * 255));
}

}  // namespace

std::vector<uint8_t> SceneJpeg(uint32_t width, uint32_t height, double stops) {
    const double exposure = std::pow(2.0, stops);
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Reflectances from 2 % to 40 %, darker bars every eighth of the width.
            double reflectance =
                0.02 + 0.38 * (double(x) / width) * (0.6 + 0.4 * double(y) / height);
            if ((x * 8 / width) % 2 == 1 && y > height / 3) reflectance *= 0.5;
            const double light = reflectance * exposure;
            uint8_t* pixel = rgb.data() + (size_t{y} * width + x) * 3;
            pixel[0] = ToSrgb(light * 1.05);
            pixel[1] = ToSrgb(light);
            pixel[2] = ToSrgb(light * 0.9);
        }
    }
    return fixtures::EncodeJpeg(rgb, width, height);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteScenePicture(const std::string& path, uint32_t width, uint32_t height, double stops) {
    WriteBytes(path, SceneJpeg(width, height, stops));
}

std::vector<uint8_t> RawShotCarrying(const std::vector<uint8_t>& jpeg) {
    const std::vector<uint8_t> sensor(4096, 0x5a);
    return fixtures::CiffBuilder().Add(0x2005, sensor).Add(kRawHeapJpegTag, jpeg).Build();
}
