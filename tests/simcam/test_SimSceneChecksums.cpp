// The rendered scene, pixel for pixel: small renders of shots that exercise
// every part of the scene (zoom, macro focus, flash, white balance, tone
// settings, noise, other models' lenses, widths that are not a whole number
// of the lanes drawn at once, a whole full view) against checksums taken
// from the renderer as first written. A faster renderer must draw the same pictures;
// a change to the scene itself changes these on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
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
    {"s40_tele_macro_soft_cloudy_iso200", "PowerShot S40", 32,
     [](psReleaseParams& b) {
         b.nMacro = psMacro::kOn;
         b.nSharpness = psTone::kSharpnessLow;
         b.nSaturation = psTone::kHigh;
         b.nWhiteBalance = psWhiteBalance::kCloudy;
         b.nIso = kIsoCodes[1];
     },
     203, 150, 0x65134f9d7afc21c7ull},
    {"fixed_lens_flash_narrow", "PowerShot 350", 0,
     [](psReleaseParams& b) { b.nFlash = psFlash::kOn; }, 6, 250, 0xfaa81f8c892b85a8ull},
    {"full_view", "PowerShot G2", 0, Nothing, 2272, 1704, 0xbf91d2484d70833eull},
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.name << " " << c.width << "x" << c.height;
}

class SimSceneChecksum : public testing::TestWithParam<RenderCase> {};

SimImage Render(const RenderCase& c, SimDrawing drawing) {
    const SimModel& model = *FindModel(c.model);
    psReleaseParams block = InitialReleaseParams(model);
    c.settings(block);
    const SimShot shot = PlanShot(model, block, c.zoom, "", 0);
    return RenderScene(shot, c.width, c.height, drawing);
}

TEST_P(SimSceneChecksum, RendersTheSamePicture) {
    const SimImage image = Render(GetParam(), SimDrawing::kFastest);
    EXPECT_EQ(Checksum(image), GetParam().checksum) << std::hex << "0x" << Checksum(image);
}

// Drawn with only the instructions every processor of the architecture has,
// on a processor that has faster ones too, the picture is the same.
TEST_P(SimSceneChecksum, RendersTheSamePictureWithBaselineInstructions) {
    const SimImage image = Render(GetParam(), SimDrawing::kBaseline);
    EXPECT_EQ(Checksum(image), GetParam().checksum) << std::hex << "0x" << Checksum(image);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SimSceneChecksum, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RenderCase>& param) {
                             return std::string(param.param.name);
                         });

// The camera keeps the pictures it drew last: a shot that differs only in
// its time and owner reuses one, any setting that reaches the picture (or
// another size) draws anew, and what is kept is what would be drawn.
TEST(SimSceneKept, ReusesAPictureOnlyForTheSameSettingsAndSize) {
    const SimModel& model = *FindModel("PowerShot G2");
    const psReleaseParams block = InitialReleaseParams(model);
    const SimShot first = PlanShot(model, block, 0, "Anna", 1000);
    const SimShot later = PlanShot(model, block, 0, "Bert", 2000);
    std::shared_ptr<const SimImage> kept = RenderSceneKept(first, 96, 72);
    EXPECT_EQ(RenderSceneKept(later, 96, 72), kept);
    EXPECT_EQ(kept->rgb, RenderScene(first, 96, 72).rgb);
    EXPECT_NE(RenderSceneKept(first, 96, 64), kept);

    const std::function<void(psReleaseParams&)> changes[] = {
        [](psReleaseParams& b) { b.nExposureComp = kCompensationCodes[7]; },
        [](psReleaseParams& b) { b.nWhiteBalance = psWhiteBalance::kCloudy; },
        [](psReleaseParams& b) { b.nContrast = psTone::kHigh; },
        [](psReleaseParams& b) { b.nSaturation = psTone::kLow; },
        [](psReleaseParams& b) { b.nSharpness = psTone::kSharpnessHigh; },
        [](psReleaseParams& b) { b.nFlash = psFlash::kOn; },
        [](psReleaseParams& b) { b.nMacro = psMacro::kOn; },
        [](psReleaseParams& b) { b.nIso = kIsoCodes[2]; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        psReleaseParams changed = block;
        changes[i](changed);
        const SimShot shot = PlanShot(model, changed, 0, "Anna", 1000);
        std::shared_ptr<const SimImage> image = RenderSceneKept(shot, 96, 72);
        EXPECT_NE(image, kept) << "change " << i;
        EXPECT_EQ(image->rgb, RenderScene(shot, 96, 72).rgb) << "change " << i;
    }
    const SimShot zoomed = PlanShot(model, block, 12, "Anna", 1000);
    EXPECT_EQ(RenderSceneKept(zoomed, 96, 72)->rgb, RenderScene(zoomed, 96, 72).rgb);
    EXPECT_NE(RenderSceneKept(zoomed, 96, 72)->rgb, kept->rgb);
}

}  // namespace
