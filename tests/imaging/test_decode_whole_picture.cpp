// Pictures decoded whole for a movie's frames: RGB rows or the stored YCbCr
// planes, at the smallest fast scale that covers the size asked for.
#include <gtest/gtest.h>

#include "imaging/DecodeJpegToBitmap.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::Bytes;

TEST(DecodeWholePicture, TheScaleIsTheSmallestFastOneThatCovers) {
    const Bytes jpeg = fixtures::NoiseJpeg(2272, 1704);
    struct Case {
        uint32_t coverWidth, coverHeight, width, height;
    };
    // The halves of 2272 x 1704 are 1136 x 852, 568 x 426 and 284 x 213, and both sides must be
    // covered. 1137 x 10 therefore needs the full size, as 1136 is one column short, and 640 x 480
    // takes the half because a quarter is only 568 wide.
    const Case cases[] = {
        {1920, 1440, 2272, 1704},  // 7/8 would do, but only 1/8, 1/4, 1/2 and 1 are fast
        {1136, 852, 1136, 852},    // exactly half
        {1137, 10, 2272, 1704},   {640, 480, 1136, 852},
        {568, 426, 568, 426},     {100, 100, 284, 213},
        {1, 1, 284, 213},         {5000, 5000, 2272, 1704},  // never enlarged
    };
    for (const Case& c : cases) {
        const CJpegYcbcrResult planes =
            DecodeJpegYcbcr(jpeg.data(), jpeg.size(), c.coverWidth, c.coverHeight);
        ASSERT_TRUE(planes.decoded) << planes.error;
        EXPECT_EQ(planes.picture.width, c.width) << c.coverWidth;
        EXPECT_EQ(planes.picture.height, c.height) << c.coverWidth;
        // The picture's own width is reported unscaled, whichever scale was used.
        EXPECT_EQ(planes.pictureWidth, 2272u);
        const CJpegPictureResult rgb =
            DecodeJpegPicture(jpeg.data(), jpeg.size(), c.coverWidth, c.coverHeight);
        ASSERT_TRUE(rgb.decoded) << rgb.error;
        EXPECT_EQ(rgb.picture.width, c.width);
        EXPECT_EQ(rgb.picture.height, c.height);
        // The rows are packed, three bytes per pixel without padding.
        EXPECT_EQ(rgb.picture.rgb.size(), size_t{c.width} * c.height * 3);
    }
}

TEST(DecodeWholePicture, PlanesKeepTheStoredSamplingAndTheColourAsStored) {
    struct Case {
        const char* name;
        fixtures::JpegOptions options;
        uint32_t chromaWidth, chromaHeight;
    };
    fixtures::JpegOptions fine;
    fine.chroma422 = true;
    fixtures::JpegOptions full;
    full.fullChroma = true;
    const Case cases[] = {
        {"4:2:0", {}, 81, 61},  // odd sides: the halves round up
        {"4:2:2", fine, 81, 121},
        {"4:4:4", full, 161, 121},
    };
    // With a single colour, averaging the chroma samples changes nothing, so the same expected
    // values hold for all three samplings.
    const Bytes pixels = fixtures::UniformPixels(161, 121, 200, 100, 50);
    for (const Case& c : cases) {
        const Bytes jpeg = fixtures::EncodeJpeg(pixels, 161, 121, c.options);
        const CJpegYcbcrResult result = DecodeJpegYcbcr(jpeg.data(), jpeg.size(), 161, 121);
        ASSERT_TRUE(result.decoded) << c.name << ": " << result.error;
        const CYcbcrPicture& picture = result.picture;
        EXPECT_EQ(picture.planes[0].width, 161u) << c.name;
        EXPECT_EQ(picture.planes[0].height, 121u) << c.name;
        for (int p = 1; p < 3; ++p) {
            EXPECT_EQ(picture.planes[p].width, c.chromaWidth) << c.name;
            EXPECT_EQ(picture.planes[p].height, c.chromaHeight) << c.name;
        }
        for (const CYcbcrPicture::Plane& plane : picture.planes) {
            // The stride may be larger than the width, so a row starts at its number times the
            // stride, not times the width.
            EXPECT_GE(plane.stride, plane.width);
            EXPECT_GE(plane.samples.size(), size_t{plane.stride} * plane.height);
        }
        // A uniform colour: JFIF's full-range YCbCr of (200, 100, 50).
        const double y = 0.299 * 200 + 0.587 * 100 + 0.114 * 50;
        // For (200, 100, 50) this gives Y = 124.2, Cb = 86.2 and Cr = 182.0; the factors are 0.5 /
        // (1 - 0.114) and 0.5 / (1 - 0.299).
        const double cb = 128 + (50 - y) * 0.564;
        const double cr = 128 + (200 - y) * 0.713;
        // The luma sample is taken from the middle, row 60 and column 80; for chroma the first
        // sample will do, as the plane is uniform.
        EXPECT_NEAR(picture.planes[0].samples[size_t{60} * picture.planes[0].stride + 80], y, 2);
        EXPECT_NEAR(picture.planes[1].samples[0], cb, 2) << c.name;
        EXPECT_NEAR(picture.planes[2].samples[0], cr, 2) << c.name;
    }
}

TEST(DecodeWholePicture, GreyAndCmykAreLeftToTheRgbDecode) {
    fixtures::JpegOptions grey;
    grey.grayscale = true;
    fixtures::JpegOptions cmyk;
    cmyk.cmyk = true;
    for (const fixtures::JpegOptions& options : {grey, cmyk}) {
        const Bytes jpeg =
            fixtures::EncodeJpeg(fixtures::UniformPixels(32, 16, 90, 90, 90), 32, 16, options);
        const CJpegYcbcrResult planes = DecodeJpegYcbcr(jpeg.data(), jpeg.size(), 32, 16);
        EXPECT_FALSE(planes.decoded);
        // The unsupported flag separates an intact picture that has no YCbCr planes to give from a
        // broken one, so a caller can tell when the RGB decode is worth trying.
        EXPECT_TRUE(planes.unsupported);
        const CJpegPictureResult rgb = DecodeJpegPicture(jpeg.data(), jpeg.size(), 32, 16);
        ASSERT_TRUE(rgb.decoded) << rgb.error;
        EXPECT_EQ(rgb.picture.width, 32u);
    }
}

TEST(DecodeWholePicture, DamagedPicturesSayWhatHappened) {
    const Bytes whole = fixtures::NoiseJpeg(320, 240);
    Bytes cut = whole;
    cut.resize(whole.size() / 2);
    const CJpegYcbcrResult planes = DecodeJpegYcbcr(cut.data(), cut.size(), 320, 240);
    // A cut picture counts as decoded, so a caller that wants only complete ones must look at the
    // truncated flag too.
    EXPECT_TRUE(planes.decoded);
    EXPECT_TRUE(planes.truncated);
    EXPECT_EQ(planes.warning, "Premature end of JPEG file");
    EXPECT_TRUE(DecodeJpegPicture(cut.data(), cut.size(), 320, 240).truncated);
    EXPECT_FALSE(DecodeJpegYcbcr(whole.data(), whole.size(), 320, 240).truncated);

    // These bytes end before any frame header, so there is no picture to size or decode. That is
    // an error, not an unsupported kind.
    const Bytes junk = {0xFF, 0xD8, 0xFF, 0xE0, 0, 2};
    const CJpegYcbcrResult broken = DecodeJpegYcbcr(junk.data(), junk.size(), 1, 1);
    EXPECT_FALSE(broken.decoded);
    EXPECT_FALSE(broken.unsupported);
    EXPECT_FALSE(broken.error.empty());
    EXPECT_EQ(DecodeJpegYcbcr(nullptr, 0, 1, 1).error, "No picture data");
    // A declared size beyond the limits is refused before anything is set aside.
    CJpegDecodeLimits small;
    // The limit applies to the declared size, not the scaled one: covering 1 x 1 would need only
    // 40 x 30, yet 320 is over 100 and the picture is refused.
    small.maxSide = 100;
    EXPECT_EQ(DecodeJpegYcbcr(whole.data(), whole.size(), 1, 1, small).error,
              "Picture too large (320 x 240 pixels)");
}

}  // namespace
