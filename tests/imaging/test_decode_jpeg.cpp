/*
 * Checks the JPEG decode that fills a 640 x 480 display image and a histogram, by encoding
 * synthetic pictures and holding the result against libjpeg's own decode of the same bytes.
 * ExpectShowsReference recomputes the sampling or centring and compares pixel by pixel, while
 * TotalRed turns a histogram into a pixel count. Truncated, Garbage and WithDeclaredSize make the
 * damaged inputs. Later tests hold the decoder to its size and scan limits, and hold
 * CountJpegHistogram to the results of the display decode, also when it reads the data window by
 * window. The tests share no state: each makes its own pictures and histograms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/DisplaySampling.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::Bytes;

// Each counted pixel falls in one of the 256 red bins, so their sum is the number of pixels
// counted: a filled display gives 640 x 480 = 307200.
int64_t TotalRed(const CHistogram& histogram) {
    int64_t total = 0;
    for (int i = 0; i < 256; ++i) total += histogram.RedCount(i);
    return total;
}

// The display image must be libjpeg's own decode of the same bytes, sampled
// or centred as documented, with B and R swapped; the histogram must count
// exactly those pixels.
void ExpectShowsReference(const CJpegDecodeResult& result, const CHistogram& histogram,
                          const fixtures::DecodedJpeg& reference) {
    // An ASSERT in this helper leaves only the helper, so the caller's later lines still run. The
    // image check comes first because the loop dereferences the image, and the size checks because
    // the sampled indices address the reference's pixels.
    ASSERT_TRUE(result.image) << result.error;
    ASSERT_EQ(result.decodedWidth, reference.width);
    ASSERT_EQ(result.decodedHeight, reference.height);
    const std::vector<uint32_t> columns = SampleIndices(reference.width, CDisplayImage::kWidth);
    const std::vector<uint32_t> rows = SampleIndices(reference.height, CDisplayImage::kHeight);
    // The subtraction is unsigned, so it relies on SampleIndices giving no more indices than the
    // display has columns or rows. A 160 x 120 picture starts at column 240 and row 180; with 7 x
    // 5 the halves round down to 316 and 237, which leaves the odd border pixel on the right and
    // at the bottom. The axes are independent: 480 x 640 has 80 white columns on the left, but its
    // rows are sampled.
    const uint32_t left = (CDisplayImage::kWidth - static_cast<uint32_t>(columns.size())) / 2;
    const uint32_t top = (CDisplayImage::kHeight - static_cast<uint32_t>(rows.size())) / 2;
    for (uint32_t y = 0; y < CDisplayImage::kHeight; ++y) {
        for (uint32_t x = 0; x < CDisplayImage::kWidth; ++x) {
            const uint8_t* shown = result.image->Pixel(static_cast<int>(x), static_cast<int>(y));
            const bool inside =
                x >= left && x < left + columns.size() && y >= top && y < top + rows.size();
            // The border must be pure white. It is settled before the lookup below, where x - left
            // would wrap around for a column left of the picture.
            if (!inside) {
                ASSERT_TRUE(shown[0] == 255 && shown[1] == 255 && shown[2] == 255) << x << "," << y;
                continue;
            }
            const uint8_t* source = reference.Pixel(columns[x - left], rows[y - top]);
            // The display holds blue, green, red and the reference red, green, blue, so index 0 is
            // compared with index 2.
            ASSERT_TRUE(shown[0] == source[2] && shown[1] == source[1] && shown[2] == source[0])
                << "display " << x << "," << y;
        }
    }
    // Border pixels must not be counted: a 160 x 120 picture expects 19200, not 307200.
    EXPECT_EQ(TotalRed(histogram), static_cast<int64_t>(columns.size() * rows.size()));
}

// The decoded size is the one after libjpeg's scaling and before sampling for the display. Halves
// round up: 1801 x 1351 at 1/2 is 901 x 676.
struct SizeCase {
    uint32_t width, height;
    int denominator;
    uint32_t decodedWidth, decodedHeight;
};

// Listings and failures show the case by its sizes, not as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " decoded at 1/" << c.denominator << " as "
         << c.decodedWidth << "x" << c.decodedHeight;
}

class DecodeSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(DecodeSizeTest, ShowsTheScaledPictureAsSampled) {
    const SizeCase c = GetParam();
    const Bytes jpeg = fixtures::NoiseJpeg(c.width, c.height);
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
    EXPECT_EQ(result.pictureWidth, c.width);
    EXPECT_EQ(result.pictureHeight, c.height);
    EXPECT_EQ(result.scaleDenominator, c.denominator);
    EXPECT_EQ(result.decodedWidth, c.decodedWidth);
    EXPECT_EQ(result.decodedHeight, c.decodedHeight);
    EXPECT_TRUE(result.warning.empty()) << result.warning;
    // The reference is decoded at the denominator the case expects, not at the one the result
    // reports, so a wrong choice of scale fails here as well.
    ExpectShowsReference(result, histogram, fixtures::DecodeReference(jpeg, c.denominator));
}

// The cases at 1800 and 1801 pin the width at which decoding changes from full to half size. A
// picture 4000 wide still stops at 1/2, and sampling takes the remaining 2000 columns down to 640.
INSTANTIATE_TEST_SUITE_P(Sizes, DecodeSizeTest,
                         testing::Values(SizeCase{640, 480, 1, 640, 480},    // direct
                                         SizeCase{641, 480, 1, 641, 480},    // reduced
                                         SizeCase{1024, 768, 1, 1024, 768},  // the example
                                         SizeCase{1800, 1350, 1, 1800,
                                                  1350},                      // widest at full size
                                         SizeCase{1801, 1351, 2, 901, 676},   // narrowest halved
                                         SizeCase{2272, 1704, 2, 1136, 852},  // a G2 full view
                                         SizeCase{4000, 3000, 2, 2000, 1500},  // beyond 2:1
                                         SizeCase{160, 120, 1, 160, 120},      // thumbnail: centred
                                         SizeCase{7, 5, 1, 7, 5},              // tiny
                                         SizeCase{480, 640, 1, 480, 640}),     // portrait
                         [](const testing::TestParamInfo<SizeCase>& param) {
                             // GoogleTest names must be unique within the suite and hold only
                             // letters, digits and underscores, hence "640x480". A new case needs
                             // a size that is not in the list yet.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

// ExpectShowsReference calls SampleIndices itself, so it would accept a changed mapping. The
// literal positions here pin the mapping on its own.
TEST(DecodeJpeg, A1024x768PictureUsesTheDocumentedColumnsAndRows) {
    const Bytes jpeg = fixtures::NoiseJpeg(1024, 768, 7);
    const fixtures::DecodedJpeg reference = fixtures::DecodeReference(jpeg, 1);
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
    ASSERT_TRUE(result.image);
    // Both axes step 1.6 source pixels per display pixel (1024 / 640 and 768 / 480), rounded up:
    // column 3 is 4.8 and takes 5, column 639 is 1022.4 and takes 1023, row 478 is 764.8 and takes
    // 765.
    const struct {
        int displayX, displayY;
        uint32_t sourceX, sourceY;
    } samples[] = {{0, 0, 0, 0},          {1, 1, 2, 2},          {2, 2, 4, 4},
                   {3, 3, 5, 5},          {4, 4, 7, 7},          {5, 5, 8, 8},
                   {6, 0, 10, 0},         {7, 0, 12, 0},         {8, 0, 13, 0},
                   {637, 478, 1020, 765}, {638, 479, 1021, 767}, {639, 479, 1023, 767}};
    for (const auto& s : samples) {
        const uint8_t* shown = result.image->Pixel(s.displayX, s.displayY);
        const uint8_t* source = reference.Pixel(s.sourceX, s.sourceY);
        EXPECT_TRUE(shown[0] == source[2] && shown[1] == source[1] && shown[2] == source[0])
            << s.displayX << "," << s.displayY;
    }
    EXPECT_EQ(TotalRed(histogram), 307200);
}

TEST(DecodeJpeg, OtherEncodingsShowAsTheirReference) {
    const Bytes noise = fixtures::NoisePixels(800, 600, 3);
    const struct {
        const char* name;
        fixtures::JpegOptions options;
    } cases[] = {{"progressive", {.progressive = true}},
                 {"4:4:4", {.fullChroma = true}},
                 {"no JFIF marker", {.jfif = false}},
                 {"grayscale", {.grayscale = true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes jpeg = fixtures::EncodeJpeg(noise, 800, 600, c.options);
        CHistogram histogram;
        const CJpegDecodeResult result =
            DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
        // At 800 x 600 the picture is decoded at full size, hence denominator 1, and each axis is
        // then sampled at 1.25 source pixels per display pixel.
        ExpectShowsReference(result, histogram, fixtures::DecodeReference(jpeg, 1));
    }
}

TEST(DecodeJpeg, GrayscaleShowsGreyPixels) {
    const Bytes jpeg =
        fixtures::EncodeJpeg(fixtures::NoisePixels(640, 480), 640, 480, {.grayscale = true});
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
    ASSERT_TRUE(result.image) << result.error;
    // The step of 37 checks 18 pixels spread over one row, the last at column 629; the picture
    // fills the display, so none of them is border.
    for (int x = 0; x < 640; x += 37) {
        const uint8_t* pixel = result.image->Pixel(x, 100);
        EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]) << x;
    }
    // With equal channels a pixel's intensity is its red value, so the two curves must agree bin
    // by bin.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(histogram.RedCount(i), histogram.IntensityCount(i)) << i;
}

TEST(DecodeJpeg, CmykShowsItsColour) {
    const Bytes jpeg = fixtures::EncodeJpeg(fixtures::UniformPixels(64, 48, 200, 100, 50), 64, 48,
                                            {.quality = 100, .cmyk = true});
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
    ASSERT_TRUE(result.image) << result.error;
    // The 64 x 48 picture is centred from column 288 and row 216, so display pixel (320, 240) lies
    // in its middle. Any pixel outside those 64 columns and 48 rows would be white border.
    const uint8_t* pixel = result.image->Pixel(320, 240);
    // Blue comes first, so the encoded (200, 100, 50) is expected in reverse. The tolerance of 3
    // allows for JPEG's rounding.
    EXPECT_NEAR(pixel[0], 50, 3);
    EXPECT_NEAR(pixel[1], 100, 3);
    EXPECT_NEAR(pixel[2], 200, 3);
}

// Two pictures go through the same histogram. If the second call added to the first one's counts,
// the total would be 614400 instead of 307200.
TEST(DecodeJpeg, EachCallStartsFromAnEmptyHistogram) {
    const Bytes red = fixtures::EncodeJpeg(fixtures::UniformPixels(640, 480, 255, 0, 0), 640, 480,
                                           {.quality = 100});
    const Bytes blue = fixtures::EncodeJpeg(fixtures::UniformPixels(640, 480, 0, 0, 255), 640, 480,
                                            {.quality = 100});
    CHistogram histogram;
    ASSERT_TRUE(DecodeJpegToBitmap(red.data(), static_cast<uint32_t>(red.size()), histogram));
    ASSERT_TRUE(DecodeJpegToBitmap(blue.data(), static_cast<uint32_t>(blue.size()), histogram));
    EXPECT_EQ(TotalRed(histogram), 307200);
    // A uniform picture puts a whole channel in one bin, so the highest count equals the number of
    // pixels.
    EXPECT_EQ(histogram.Max(), 307200);
    // Two neighbouring bins are added because the conversion to YCbCr and back can move a pure 255
    // or 0 by one.
    EXPECT_GT(histogram.BlueCount(254) + histogram.BlueCount(255), 300000);
    EXPECT_GT(histogram.RedCount(0) + histogram.RedCount(1), 300000);
}

// The length must not exceed the picture's size, since the end iterator is formed without a check.
Bytes Truncated(const Bytes& jpeg, size_t length) {
    return Bytes(jpeg.begin(), jpeg.begin() + length);
}

// A linear congruential generator with a fixed start, so each run sees the same bytes. The state
// wraps modulo 2^32, and each byte is taken from bits 16 to 23, which vary better than the lowest
// ones.
Bytes Garbage(size_t length) {
    Bytes bytes(length);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

// A JPEG whose frame header claims another size than the data holds.
Bytes WithDeclaredSize(Bytes jpeg, uint16_t width, uint16_t height) {
    // The search starts after the two-byte start-of-image marker and takes the first baseline (C0)
    // or progressive (C2) frame header. The bound i + 8 keeps the last byte written inside the
    // data.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // The marker is followed by two length bytes and one precision byte, then height
            // before width, each with the high byte first: a width of 16385 is written as 0x40,
            // 0x01. The scan data stays as it was.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Damaged data never crashes: it either fails with a reason (and an empty
// histogram) or, when the stream merely ends early, shows the picture with a
// warning. Either way the next picture decodes exactly as it should.
TEST(DecodeJpeg, DamagedDataFailsCleanlyAndTheNextPictureIsFine) {
    // The two size cases separate the limits. 16385 x 16 is one over the side limit with few
    // pixels, while 16384 x 4097 keeps both sides within it and is one row over 16384 x 4096 =
    // 67108864 pixels.
    const Bytes good = fixtures::NoiseJpeg(1024, 768, 5);
    const struct {
        const char* name;
        Bytes data;
        bool decodes;
    } cases[] = {
        {"empty", {}, false},
        {"garbage", Garbage(5000), false},
        {"start of image, then garbage",
         [] {
             Bytes b = Garbage(5000);
             b[0] = 0xFF;
             b[1] = 0xD8;
             return b;
         }(),
         false},
        {"headers only", Truncated(good, 150), false},
        {"half the scan", Truncated(good, good.size() / 2), true},
        {"no end-of-image marker", Truncated(good, good.size() - 2), true},
        {"wider than 16384", WithDeclaredSize(good, 16385, 16), false},
        {"more than 64 Mpixel", WithDeclaredSize(good, 16384, 4097), false},
    };
    const fixtures::DecodedJpeg reference = fixtures::DecodeReference(good, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHistogram histogram;
        // The histogram starts with one pixel in it, so finding it empty after a failure proves
        // that the decoder cleared it.
        histogram.AddPixel(1, 2, 3);
        const CJpegDecodeResult result =
            DecodeJpeg(c.data.data(), static_cast<uint32_t>(c.data.size()), histogram);
        if (c.decodes) {
            ASSERT_TRUE(result.image) << result.error;
            EXPECT_FALSE(result.warning.empty());
            // A stream that ends early still gives a full-size picture, so the count is that of a
            // complete display.
            EXPECT_EQ(TotalRed(histogram), 307200);
        } else {
            EXPECT_FALSE(result.image);
            EXPECT_FALSE(result.error.empty());
            EXPECT_EQ(histogram.Max(), 0);
            EXPECT_FALSE(
                DecodeJpegToBitmap(c.data.data(), static_cast<uint32_t>(c.data.size()), histogram));
        }
        // A good picture follows each damaged one, to show that no state from the failure carries
        // over into the next decode.
        CHistogram next;
        ExpectShowsReference(DecodeJpeg(good.data(), static_cast<uint32_t>(good.size()), next),
                             next, reference);
    }
}

TEST(DecodeJpeg, TruncatedPictureKeepsWhatArrived) {
    const Bytes good = fixtures::NoiseJpeg(640, 480, 9);
    const Bytes cut = Truncated(good, good.size() / 2);
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(cut.data(), static_cast<uint32_t>(cut.size()), histogram);
    ASSERT_TRUE(result.image);
    EXPECT_EQ(result.warning, "Premature end of JPEG file");
    const fixtures::DecodedJpeg reference = fixtures::DecodeReference(good, 1);
    // Only the top row is compared: the scan is stored from the top down, so this row lies well
    // before the cut. At 640 x 480 the display needs neither sampling nor centring, and x is the
    // same on both sides.
    for (int x = 0; x < 640; ++x) {
        const uint8_t* shown = result.image->Pixel(x, 0);
        const uint8_t* source = reference.Pixel(static_cast<uint32_t>(x), 0);
        ASSERT_TRUE(shown[0] == source[2] && shown[1] == source[1] && shown[2] == source[0]) << x;
    }
}

// A fatal error after the last row (here a second frame header in place of
// the end-of-image marker) leaves a whole picture: it is kept, with the
// error as its warning.
TEST(DecodeJpeg, ErrorAfterTheLastRowKeepsThePicture) {
    // The last two bytes, the end-of-image marker, are dropped so that the extra header directly
    // follows the complete scan data.
    const Bytes good = fixtures::NoiseJpeg(640, 480, 11);
    Bytes damaged = Truncated(good, good.size() - 2);
    for (const uint8_t byte : {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03, 0x01,
                               0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9}) {
        damaged.push_back(byte);
    }
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(damaged.data(), static_cast<uint32_t>(damaged.size()), histogram);
    EXPECT_NE(result.warning.find("SOF"), std::string::npos) << result.warning;
    // The reference comes from the undamaged bytes, as both hold the same scan.
    ExpectShowsReference(result, histogram, fixtures::DecodeReference(good, 1));
}

// Counting alone forms the same histogram, sizes and messages as the display
// decode, for every kind of picture and failure, and holds no image.
TEST(DecodeJpeg, CountingAloneMatchesTheDisplayDecode) {
    const Bytes good = fixtures::NoiseJpeg(1024, 768, 5);
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"wide, at half size", fixtures::NoiseJpeg(2272, 1704, 3)},
        {"reduced", good},
        {"small, centred", fixtures::NoiseJpeg(320, 200, 4)},
        {"grey",
         fixtures::EncodeJpeg(fixtures::NoisePixels(700, 300), 700, 300, {.grayscale = true})},
        {"CMYK", fixtures::EncodeJpeg(fixtures::UniformPixels(64, 48, 200, 100, 50), 64, 48,
                                      {.cmyk = true})},
        {"half the scan", Truncated(good, good.size() / 2)},
        {"headers only", Truncated(good, 150)},
        {"garbage", Garbage(5000)},
        {"wider than 16384", WithDeclaredSize(good, 16385, 16)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = static_cast<uint32_t>(c.data.size());
        CHistogram shown, counted;
        const CJpegDecodeResult display = DecodeJpeg(c.data.data(), length, shown);
        const CJpegDecodeResult counting = CountJpegHistogram(c.data.data(), length, counted);
        // The counting result has no image to test for, so its decoded flag is the only sign of
        // success. This ties the flag to the image for the display decode, and the next line
        // carries it over to counting.
        EXPECT_EQ(display.decoded, static_cast<bool>(display.image));
        EXPECT_EQ(counting.decoded, display.decoded);
        EXPECT_FALSE(counting.image);
        EXPECT_TRUE(counted == shown);
        EXPECT_EQ(counting.error, display.error);
        EXPECT_EQ(counting.warning, display.warning);
        EXPECT_EQ(counting.decodedWidth, display.decodedWidth);
        EXPECT_EQ(counting.decodedHeight, display.decodedHeight);
    }
}

// Read a window at a time, the count is the same, and the decoder never goes
// back to bytes it handed back: they are overwritten as soon as they are.
TEST(DecodeJpeg, CountingByWindowsNeverRereadsWhatItHandedBack) {
    const Bytes good = fixtures::NoiseJpeg(1024, 768, 5);
    const Bytes pictures[] = {
        fixtures::NoiseJpeg(2272, 1704, 3), good, Truncated(good, good.size() / 2),
        fixtures::EncodeJpeg(fixtures::NoisePixels(700, 300), 700, 300, {.progressive = true})};
    for (const Bytes& picture : pictures) {
        const auto length = static_cast<uint32_t>(picture.size());
        CHistogram whole;
        const CJpegDecodeResult expected = CountJpegHistogram(picture.data(), length, whole);
        for (const size_t window : {size_t{1}, size_t{777}, size_t{64 * 1024}}) {
            SCOPED_TRACE(std::to_string(picture.size()) + " bytes, windows of " +
                         std::to_string(window));
            // The callback overwrites the data, so each window size works on a fresh copy.
            Bytes copy = picture;
            size_t handedBack = 0;
            CJpegSourceWindows windows;
            windows.window = window;
            // Each range must start exactly where the previous one ended, without gap or overlap.
            // Filling it with 0x5A at once means that a decoder reading back would meet wrong
            // bytes, and the histogram or warning would differ from the whole-buffer count.
            windows.finished = [&](const uint8_t* begin, size_t count) {
                EXPECT_EQ(begin, copy.data() + handedBack);
                handedBack += count;
                // The callback receives a const pointer; its offset from the start of the copy
                // gives a writable one.
                std::fill(copy.data() + (begin - copy.data()), copy.data() + handedBack, 0x5A);
            };
            CHistogram counted;
            const CJpegDecodeResult result =
                CountJpegHistogram(copy.data(), length, counted, {}, &windows);
            EXPECT_EQ(result.decoded, expected.decoded);
            EXPECT_TRUE(counted == whole);
            EXPECT_EQ(result.warning, expected.warning);
            EXPECT_LE(handedBack, picture.size());
            // With a window of at least half the picture, little or nothing may be handed back
            // before the end, so progress is demanded only for smaller windows.
            if (window < picture.size() / 2) {
                EXPECT_GT(handedBack, picture.size() / 4);
            }
        }
    }
}

TEST(DecodeJpeg, NullDataFails) {
    CHistogram histogram;
    // The length is deliberately not zero, so the refusal has to come from the null pointer.
    const CJpegDecodeResult result = DecodeJpeg(nullptr, 100, histogram);
    EXPECT_FALSE(result.image);
    EXPECT_FALSE(result.error.empty());
}

TEST(DecodeJpeg, LimitsRejectBeforeDecoding) {
    // Both limits are inclusive: 100 x 50 is exactly 5000 pixels and passes. 101 x 10 fails on its
    // side alone, and 80 x 80 = 6400 on its pixels alone.
    const struct {
        uint16_t width, height;
        bool accepted;
    } cases[] = {
        {100, 50, true}, {101, 10, false}, {10, 101, false}, {80, 80, false}, {50, 100, true}};
    const Bytes small = fixtures::NoiseJpeg(16, 16);
    for (const auto& c : cases) {
        const Bytes jpeg = WithDeclaredSize(small, c.width, c.height);
        CHistogram histogram;
        const CJpegDecodeResult result = DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()),
                                                    histogram, {.maxSide = 100, .maxPixels = 5000});
        // The data still holds the scan of a 16 x 16 picture, too little for any size declared
        // here, so an accepted case is only asked for an image, not for its contents.
        EXPECT_EQ(static_cast<bool>(result.image), c.accepted) << c.width << "x" << c.height;
        if (!c.accepted) {
            EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
        }
    }
}

TEST(DecodeJpeg, ProgressiveScansAreCapped) {
    const Bytes jpeg =
        fixtures::EncodeJpeg(fixtures::NoisePixels(64, 64), 64, 64, {.progressive = true});
    CHistogram histogram;
    const CJpegDecodeResult capped =
        DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram, {.maxScans = 2});
    EXPECT_FALSE(capped.image);
    EXPECT_NE(capped.error.find("progressive scans"), std::string::npos) << capped.error;
    // Without the cap the same bytes decode, which shows that the number of scans was the only
    // reason for the refusal.
    EXPECT_TRUE(DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram).image);
}

// The program's own limit, which the fuzzers lower to stay fast: 500 scans
// decode, the 501st is refused. The last scan of a progressive picture is
// repeated to reach the count (a repeated refinement scan is only a warning).
TEST(DecodeJpeg, TheProgramAcceptsFiveHundredScansAndNoMore) {
    const Bytes jpeg =
        fixtures::EncodeJpeg(fixtures::NoisePixels(32, 32), 32, 32, {.progressive = true});
    std::vector<size_t> scans;
    // Inside scan data an FF byte is followed by a stuffed 00 or a restart marker, so FF DA there
    // can only be the start of the next scan.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scans.push_back(i);
    ASSERT_GE(scans.size(), 2u);
    ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    // The copy runs from the last scan's own marker up to the end-of-image marker. Huffman tables
    // stay in force until redefined, so the repeats need none of their own.
    const Bytes lastScan(jpeg.begin() + static_cast<std::ptrdiff_t>(scans.back()), jpeg.end() - 2);
    // The total includes the picture's own scans: if it has 10, withScans(500) appends 490 copies.
    // The end-of-image marker is taken off first and put back after the last copy.
    auto withScans = [&](size_t total) {
        Bytes many(jpeg.begin(), jpeg.end() - 2);
        for (size_t n = scans.size(); n < total; ++n)
            many.insert(many.end(), lastScan.begin(), lastScan.end());
        many.push_back(0xFF);
        many.push_back(0xD9);
        return many;
    };
    CHistogram histogram;
    const Bytes allowed = withScans(500);
    EXPECT_TRUE(DecodeJpeg(allowed.data(), static_cast<uint32_t>(allowed.size()), histogram).image);
    const Bytes tooMany = withScans(501);
    const CJpegDecodeResult refused =
        DecodeJpeg(tooMany.data(), static_cast<uint32_t>(tooMany.size()), histogram);
    EXPECT_FALSE(refused.image);
    EXPECT_EQ(refused.error, "Too many progressive scans (more than 500)");
}

}  // namespace
