#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/CHistogramGraph.h"

namespace {

TEST(CHistogramGraph, MapsLogicalUnitsToBitmapPixels) {
    const struct {
        int x, y, px, py;
    } cases[] = {{0, 0, 10, 130}, {256, 0, 266, 130}, {0, 120, 10, 10},
                 {-5, 0, 5, 130}, {0, -5, 10, 135},   {255, 60, 265, 70}};
    for (const auto& c : cases) {
        EXPECT_EQ(GraphToBitmap(c.x, c.y), (CGraphPoint{c.px, c.py})) << c.x << "," << c.y;
    }
}

bool Has(const std::vector<CGraphLine>& lines, CGraphLine line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CHistogramGraph, AxesAndTicks) {
    const std::vector<CGraphLine> axes = HistogramAxes();
    // 2 axes, 26 + 26 x ticks, 10 + 10 y ticks.
    ASSERT_EQ(axes.size(), 2u + 52u + 20u);
    EXPECT_EQ(axes[0], (CGraphLine{{266, 130}, {10, 130}}));
    EXPECT_EQ(axes[1], (CGraphLine{{10, 130}, {10, 10}}));
    EXPECT_TRUE(Has(axes, {{10, 130}, {10, 135}}));     // x = 0, long
    EXPECT_TRUE(Has(axes, {{260, 130}, {260, 135}}));   // x = 250, long
    EXPECT_TRUE(Has(axes, {{15, 130}, {15, 132}}));     // x = 5, short
    EXPECT_TRUE(Has(axes, {{265, 130}, {265, 132}}));   // x = 255, short
    EXPECT_FALSE(Has(axes, {{270, 130}, {270, 135}}));  // no x = 260
    EXPECT_TRUE(Has(axes, {{10, 130}, {5, 130}}));      // y = 0, long
    EXPECT_TRUE(Has(axes, {{10, 22}, {5, 22}}));        // y = 108, long
    EXPECT_TRUE(Has(axes, {{10, 124}, {8, 124}}));      // y = 6, short
    EXPECT_TRUE(Has(axes, {{10, 16}, {8, 16}}));        // y = 114, short
    EXPECT_FALSE(Has(axes, {{10, 10}, {5, 10}}));       // no y = 120
    for (const CGraphLine& line : axes) {
        for (const CGraphPoint p : {line.from, line.to}) {
            EXPECT_TRUE(p.x >= 0 && p.x < kHistogramGraphWidth && p.y >= 0 &&
                        p.y < kHistogramGraphHeight);
        }
    }
}

TEST(CHistogramGraph, CurveValuesTruncate) {
    const struct {
        double value;
        int height;
    } cases[] = {{0.0, 0},   {1.0, 120},  {0.5, 60},   {0.999, 119},
                 {0.25, 30}, {0.125, 15}, {0.00833, 0}};
    for (const auto& c : cases) EXPECT_EQ(HistogramCurveValue(c.value), c.height) << c.value;
}

TEST(CHistogramGraph, SinglePixelPeaksInEachChannel) {
    CHistogram histogram;
    histogram.AddPixel(10, 20, 30);
    const CHistogramGraph graph = BuildHistogramGraph(histogram, {});
    ASSERT_EQ(graph.curves.size(), 4u);
    const struct {
        HistogramChannel channel;
        CGraphColour colour;
        int peak;
    } expected[] = {{HistogramChannel::kRed, {255, 0, 0}, 10},
                    {HistogramChannel::kGreen, {0, 255, 0}, 20},
                    {HistogramChannel::kBlue, {0, 0, 255}, 30},
                    {HistogramChannel::kIntensity, {0, 0, 0}, 20}};
    for (size_t c = 0; c < 4; ++c) {
        const CHistogramCurve& curve = graph.curves[c];
        EXPECT_EQ(curve.channel, expected[c].channel);
        EXPECT_EQ(curve.colour, expected[c].colour);
        ASSERT_EQ(curve.points.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const int height = i == expected[c].peak ? 120 : 0;
            ASSERT_EQ(curve.points[i], GraphToBitmap(i, height)) << c << " bin " << i;
        }
    }
}

// The tallest bin of all four (blue 0, six pixels) sets the scale of every curve.
TEST(CHistogramGraph, CurvesShareTheCommonMaximum) {
    CHistogram histogram;
    for (int i = 0; i < 4; ++i) histogram.AddPixel(100, 0, 0);
    for (int i = 0; i < 2; ++i) histogram.AddPixel(0, 50, 0);
    EXPECT_EQ(BuildHistogramCurve(histogram, HistogramChannel::kRed).points[100],
              GraphToBitmap(100, 80));
    EXPECT_EQ(BuildHistogramCurve(histogram, HistogramChannel::kGreen).points[50],
              GraphToBitmap(50, 40));
    EXPECT_EQ(BuildHistogramCurve(histogram, HistogramChannel::kBlue).points[0],
              GraphToBitmap(0, 120));
    EXPECT_EQ(BuildHistogramCurve(histogram, HistogramChannel::kIntensity).points[33],
              GraphToBitmap(33, 80));
}

TEST(CHistogramGraph, OnlyTickedChannelsAreDrawnInOrder) {
    CHistogram empty;
    const CHistogramGraph none = BuildHistogramGraph(empty, {false, false, false, false});
    EXPECT_TRUE(none.curves.empty());
    EXPECT_EQ(none.axes, HistogramAxes());
    const CHistogramGraph some = BuildHistogramGraph(empty, {false, true, false, true});
    ASSERT_EQ(some.curves.size(), 2u);
    EXPECT_EQ(some.curves[0].channel, HistogramChannel::kGreen);
    EXPECT_EQ(some.curves[1].channel, HistogramChannel::kIntensity);
    for (const CGraphPoint& p : some.curves[1].points) EXPECT_EQ(p.y, 130);  // flat on the axis
}

}  // namespace
