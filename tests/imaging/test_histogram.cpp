/*
 * Checks how CHistogram counts pixels into red, green, blue and intensity bins and scales them.
 * Counts come from AddPixel or, already summed, from AddCounts; the scaled getters divide a count
 * by the largest bin of all channels, so adding to one channel can change the others' values.
 */
#include <gtest/gtest.h>

#include "imaging/CHistogram.h"

TEST(Histogram, SinglePixelFillsOneBinPerChannelAtFullScale) {
    CHistogram histogram;
    histogram.AddPixel(10, 20, 30);
    EXPECT_EQ(histogram.Max(), 1);
    EXPECT_EQ(histogram.RedCount(10), 1);
    EXPECT_EQ(histogram.GreenCount(20), 1);
    EXPECT_EQ(histogram.BlueCount(30), 1);
    EXPECT_EQ(histogram.IntensityCount(20), 1);
    EXPECT_DOUBLE_EQ(histogram.GetRed(10), 1.0);
    EXPECT_DOUBLE_EQ(histogram.GetIntensity(20), 1.0);
    EXPECT_DOUBLE_EQ(histogram.GetRed(11), 0.0);
}

// Intensity is the integer mean of the three channels: 255 + 255 + 254 = 764, and 764 / 3 gives
// 254, not 255.
TEST(Histogram, IntensityTruncates) {
    const struct {
        uint8_t r, g, b;
        int intensity;
    } cases[] = {
        {255, 255, 254, 254}, {1, 1, 0, 0}, {0, 0, 2, 0}, {3, 3, 3, 3}, {255, 255, 255, 255}};
    for (const auto& c : cases) {
        CHistogram histogram;
        histogram.AddPixel(c.r, c.g, c.b);
        EXPECT_EQ(histogram.IntensityCount(c.intensity), 1)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(Histogram, OutOfRangeAndEmptyGiveZero) {
    CHistogram histogram;
    // The maximum is still 0 here, so the getter must return 0 without dividing by it.
    EXPECT_DOUBLE_EQ(histogram.GetRed(0), 0.0);  // nothing counted yet
    histogram.AddPixel(0, 0, 0);
    EXPECT_DOUBLE_EQ(histogram.GetRed(-1), 0.0);
    EXPECT_DOUBLE_EQ(histogram.GetRed(256), 0.0);
    EXPECT_DOUBLE_EQ(histogram.GetBlue(0), 1.0);
}

// Counts are added to those already there, so red bin 7 becomes 1 + 4 = 5, while blue's 9 becomes
// the maximum for all channels.
TEST(Histogram, AddCountsKeepsTheCommonMaximum) {
    CHistogram histogram;
    histogram.AddPixel(7, 7, 7);
    CHistogram::Bins red{}, green{}, blue{}, intensity{};
    red[7] = 4;
    blue[200] = 9;
    histogram.AddCounts(red, green, blue, intensity);
    EXPECT_EQ(histogram.RedCount(7), 5);
    EXPECT_EQ(histogram.BlueCount(200), 9);
    EXPECT_EQ(histogram.Max(), 9);
    EXPECT_DOUBLE_EQ(histogram.GetBlue(200), 1.0);
    histogram.Reset();
    EXPECT_EQ(histogram.Max(), 0);
    EXPECT_EQ(histogram.RedCount(7), 0);
}
