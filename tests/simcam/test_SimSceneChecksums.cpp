// The rendered scene, pixel for pixel: small renders of shots that exercise
// every part of the scene (zoom, macro focus, flash, white balance, tone
// settings, noise, another model's lens) against checksums taken from the
// renderer as first written. A faster renderer must draw the same pictures;
// a change to the scene itself changes these on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "simcam/SimModels.h"
#include "simcam/SimScene.h"
#include "simcam/SimShot.h"

using namespace simcam;

namespace {

// FNV-1a over the size and the pixels.
uint64_t Checksum(const SimImage& image) {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (int shift = 0; shift < 32; shift += 8) {
        add(uint8_t(uint32_t(image.nWidth) >> shift));
        add(uint8_t(uint32_t(image.nHeight) >> shift));
    }
    for (uint8_t byte : image.rgb) add(byte);
    return hash;
}

struct RenderCase {
    const char* name;
    const char* model;
    uint32_t zoom;
    std::function<void(psReleaseParams&)> settings;
    int width, height;
    uint64_t checksum;
};

void Nothing(psReleaseParams&) {}

const RenderCase kCases[] = {
    {"thumbnail", "PowerShot G2", 0, Nothing, 160, 120, 0x768a37136dfb69bull},
    {"odd_size", "PowerShot G2", 0, Nothing, 97, 61, 0x672799474bed9e0eull},
    {"one_pixel", "PowerShot G2", 0, Nothing, 1, 1, 0x258698e95b80efebull},
    {"banded_rows", "PowerShot G2", 0, Nothing, 400, 300, 0x368677f711e86d39ull},
    {"small_picture", "PowerShot G2", 0, Nothing, 640, 480, 0x299e6ab154df2ba3ull},
    {"tele", "PowerShot G2", 40, Nothing, 320, 240, 0x41f096e1d9563fb8ull},
    {"half_zoom", "PowerShot G1", 17, Nothing, 256, 192, 0x935b6e2581065dc4ull},
    {"macro", "PowerShot G2", 0, [](psReleaseParams& b) { b.nMacro = psMacro::kOn; }, 320, 240,
     0x9182cc5abaae690eull},
    {"flash_plus_one", "PowerShot G2", 0,
     [](psReleaseParams& b) {
         b.nFlash = psFlash::kOn;
         b.nFlashComp = kCompensationCodes[9];
     },
     320, 240, 0xf9835fc65fa93182ull},
    {"tungsten_high_contrast_low_saturation_sharp", "PowerShot G2", 8,
     [](psReleaseParams& b) {
         b.nWhiteBalance = psWhiteBalance::kTungsten;
         b.nContrast = psTone::kHigh;
         b.nSaturation = psTone::kLow;
         b.nSharpness = psTone::kSharpnessHigh;
     },
     200, 150, 0x75432281eb8b477ull},
    {"fluorescent_low_contrast_soft_iso400", "PowerShot G2", 0,
     [](psReleaseParams& b) {
         b.nWhiteBalance = psWhiteBalance::kFluorescent;
         b.nContrast = psTone::kLow;
         b.nSaturation = psTone::kHigh;
         b.nSharpness = psTone::kSharpnessLow;
         b.nIso = kIsoCodes[3];
     },
     200, 150, 0xc2d69f23d6ee8ea5ull},
    {"manual_over_exposed", "PowerShot G2", 0,
     [](psReleaseParams& b) {
         b.nShootingMode = b.nShootingMode2 = psShootingMode::kManual;
         b.nTv = kTvCodes[20];
         b.nAv = kAvCodes[1];
     },
     160, 120, 0x605ed3087c3d7902ull},
    {"pro90_long_tele_flash", "PowerShot Pro90 IS", 100,
     [](psReleaseParams& b) { b.nFlash = psFlash::kOn; }, 240, 180, 0x360e7f3d1168e7cfull},
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.name << " " << c.width << "x" << c.height;
}

class SimSceneChecksum : public testing::TestWithParam<RenderCase> {};

TEST_P(SimSceneChecksum, RendersTheSamePicture) {
    const RenderCase& c = GetParam();
    const SimModel& model = *FindModel(c.model);
    psReleaseParams block = InitialReleaseParams(model);
    c.settings(block);
    const SimShot shot = PlanShot(model, block, c.zoom, "", 0);
    const SimImage image = RenderScene(shot, c.width, c.height);
    EXPECT_EQ(Checksum(image), c.checksum) << std::hex << "0x" << Checksum(image);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SimSceneChecksum, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RenderCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
