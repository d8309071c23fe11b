#include <gtest/gtest.h>

#include <vector>

#include "imaging/CDisplayComposer.h"
#include "imaging/CDisplayImage.h"
#include "imaging/DisplaySampling.h"

namespace {

// Each decoded pixel carries its own coordinates, so every shown pixel says
// where it came from: x in R and the low half of G, y in B and the high half.
void PutCoordinates(uint8_t* pixel, uint32_t x, uint32_t y) {
    pixel[0] = static_cast<uint8_t>(x);
    pixel[1] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 4);
    pixel[2] = static_cast<uint8_t>(y);
}

struct Coordinates {
    uint32_t x, y;
};

// Reads a display pixel (B, G, R) back as the coordinates it came from.
Coordinates CoordinatesOf(const uint8_t* bgr) {
    return {bgr[2] | (bgr[1] & 0x0Fu) << 8, bgr[0] | (uint32_t{bgr[1]} >> 4) << 8};
}

bool IsWhite(const uint8_t* bgr) {
    return bgr[0] == 255 && bgr[1] == 255 && bgr[2] == 255;
}

// The decoded picture, exactly as large as its rows, so that any read past
// it is caught by the address sanitizer.
std::vector<uint8_t> DecodedPicture(uint32_t width, uint32_t height) {
    std::vector<uint8_t> picture(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            PutCoordinates(&picture[(size_t{y} * width + x) * 3], x, y);
    }
    return picture;
}

// Hands the first `rows` rows of the picture to the composer, one by one,
// and returns the display image.
std::vector<uint8_t> Compose(const std::vector<uint8_t>& picture, uint32_t width, uint32_t height,
                             uint32_t rows, CHistogram& histogram) {
    std::vector<uint8_t> display(CDisplayImage::kBytes, 0xA5);
    CDisplayComposer composer(display.data(), width, height);
    for (uint32_t row = 0; row < rows; ++row)
        composer.AddRow(row, picture.data() + size_t{row} * width * 3);
    composer.Finish(histogram);
    return display;
}

int64_t Total(const CHistogram& histogram, int32_t (CHistogram::*count)(int) const) {
    int64_t total = 0;
    for (int i = 0; i < 256; ++i) total += (histogram.*count)(i);
    return total;
}

struct Size {
    uint32_t width, height;
};

// Listings and failures show the size, not raw bytes.
void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

class DisplayComposerTest : public testing::TestWithParam<Size> {};

// Along each axis: sampled when longer than the display, whole and centred
// when shorter; the margin is white and not counted.
TEST_P(DisplayComposerTest, ShowsEachPixelFromWhereItBelongs) {
    const auto [width, height] = GetParam();
    CHistogram histogram;
    const std::vector<uint8_t> display =
        Compose(DecodedPicture(width, height), width, height, height, histogram);

    const std::vector<uint32_t> columns = SampleIndices(width, CDisplayImage::kWidth);
    const std::vector<uint32_t> rows = SampleIndices(height, CDisplayImage::kHeight);
    const uint32_t left = (CDisplayImage::kWidth - static_cast<uint32_t>(columns.size())) / 2;
    const uint32_t top = (CDisplayImage::kHeight - static_cast<uint32_t>(rows.size())) / 2;
    const uint8_t* bits = display.data();
    for (uint32_t y = 0; y < CDisplayImage::kHeight; ++y) {
        for (uint32_t x = 0; x < CDisplayImage::kWidth; ++x) {
            const uint8_t* pixel = bits + y * CDisplayImage::kStride + x * 3;
            const bool inside =
                x >= left && x < left + columns.size() && y >= top && y < top + rows.size();
            if (!inside) {
                ASSERT_TRUE(IsWhite(pixel)) << x << "," << y;
                continue;
            }
            const Coordinates from = CoordinatesOf(pixel);
            ASSERT_EQ(from.x, columns[x - left]) << "display " << x << "," << y;
            ASSERT_EQ(from.y, rows[y - top]) << "display " << x << "," << y;
        }
    }
    const int64_t shown = static_cast<int64_t>(columns.size() * rows.size());
    EXPECT_EQ(Total(histogram, &CHistogram::RedCount), shown);
    EXPECT_EQ(Total(histogram, &CHistogram::GreenCount), shown);
    EXPECT_EQ(Total(histogram, &CHistogram::BlueCount), shown);
    EXPECT_EQ(Total(histogram, &CHistogram::IntensityCount), shown);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplayComposerTest,
                         testing::Values(Size{640, 480}, Size{641, 480}, Size{1024, 768},
                                         Size{1280, 960}, Size{1800, 1350}, Size{1136, 852},
                                         Size{2000, 3000}, Size{1800, 480}, Size{320, 240},
                                         Size{639, 479}, Size{480, 640}, Size{1280, 400},
                                         Size{1, 1}, Size{4000, 1}),
                         [](const testing::TestParamInfo<Size>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST(DisplayComposer, DirectPathSwapsToBgrAndCountsRgb) {
    std::vector<uint8_t> picture(CDisplayImage::kBytes);
    for (size_t i = 0; i < picture.size(); i += 3) {
        picture[i] = 10;  // R
        picture[i + 1] = 20;
        picture[i + 2] = 30;
    }
    CHistogram histogram;
    const std::vector<uint8_t> buffer = Compose(picture, 640, 480, 480, histogram);
    EXPECT_EQ(buffer[0], 30);
    EXPECT_EQ(buffer[1], 20);
    EXPECT_EQ(buffer[2], 10);
    EXPECT_EQ(buffer[CDisplayImage::kBytes - 3], 30);
    EXPECT_EQ(histogram.RedCount(10), 307200);
    EXPECT_EQ(histogram.GreenCount(20), 307200);
    EXPECT_EQ(histogram.BlueCount(30), 307200);
    EXPECT_EQ(histogram.IntensityCount(20), 307200);
    EXPECT_EQ(histogram.Max(), 307200);
}

TEST(DisplayComposer, RowsThatNeverArriveShowWhite) {
    CHistogram histogram;
    const std::vector<uint8_t> buffer = Compose(DecodedPicture(640, 480), 640, 480, 100, histogram);
    EXPECT_EQ(CoordinatesOf(&buffer[99 * CDisplayImage::kStride]).y, 99u);
    EXPECT_TRUE(IsWhite(&buffer[100 * CDisplayImage::kStride]));
    EXPECT_TRUE(IsWhite(&buffer[CDisplayImage::kBytes - 3]));
    EXPECT_EQ(Total(histogram, &CHistogram::RedCount), 640 * 100);
}

}  // namespace
