/*
 * Checks SampleIndices, which picks the source positions shown along one axis when a picture is
 * fitted to a display length. The tests pin exact values for a documented size, the identity for
 * axes that already fit, general spacing rules for a range of reductions, and even steps for
 * whole-number ratios. Columns and rows are sampled separately, so one function covers both.
 */
#include <gtest/gtest.h>

#include "imaging/DisplaySampling.h"

namespace {

// Head and Tail need n to be no larger than the list; the size assertions before their use see to
// that.
std::vector<uint32_t> Head(const std::vector<uint32_t>& v, size_t n) {
    return {v.begin(), v.begin() + n};
}
std::vector<uint32_t> Tail(const std::vector<uint32_t>& v, size_t n) {
    return {v.end() - n, v.end()};
}

}  // namespace

TEST(DisplaySampling, ReducesA1024x768PictureAsDocumented) {
    const std::vector<uint32_t> columns = SampleIndices(1024, 640);
    ASSERT_EQ(columns.size(), 640u);
    // The ratio is 1.6 on both axes, and the values match i x 1.6 rounded up: 2 gives 3.2, so 4,
    // and 639 gives 1022.4, so 1023.
    EXPECT_EQ(Head(columns, 9), (std::vector<uint32_t>{0, 2, 4, 5, 7, 8, 10, 12, 13}));
    EXPECT_EQ(Tail(columns, 3), (std::vector<uint32_t>{1020, 1021, 1023}));

    const std::vector<uint32_t> rows = SampleIndices(768, 480);
    ASSERT_EQ(rows.size(), 480u);
    EXPECT_EQ(Head(rows, 6), (std::vector<uint32_t>{0, 2, 4, 5, 7, 8}));
    EXPECT_EQ(Tail(rows, 2), (std::vector<uint32_t>{765, 767}));
}

TEST(DisplaySampling, ShortAxesAreShownWhole) {
    for (const uint32_t source : {1u, 320u, 640u}) {
        const std::vector<uint32_t> indices = SampleIndices(source, 640);
        ASSERT_EQ(indices.size(), source);
        for (uint32_t i = 0; i < source; ++i) EXPECT_EQ(indices[i], i);
    }
}

// Every reduced axis: even steps (the floor or the ceiling of the ratio, so
// at most one skip per step up to twice the target), never past the end, and
// spread over the whole axis (the last sample within one step of the end).
TEST(DisplaySampling, ReducedAxesCoverTheWholeSource) {
    const struct {
        uint32_t source, target;
    } cases[] = {{641, 640}, {1024, 640}, {1280, 640}, {1281, 640}, {1800, 640}, {8192, 640},
                 {481, 480}, {960, 480},  {961, 480},  {1350, 480}, {6144, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
        const std::vector<uint32_t> indices = SampleIndices(c.source, c.target);
        ASSERT_EQ(indices.size(), c.target);
        EXPECT_EQ(indices.front(), 0u);
        // The ratio rounded down and up: 1281 to 640 allows steps of 2 or 3, while 1280 to 640
        // allows only 2.
        const uint32_t minStep = c.source / c.target;
        const uint32_t maxStep = (c.source + c.target - 1) / c.target;
        EXPECT_LT(indices.back(), c.source);
        EXPECT_GE(indices.back() + maxStep, c.source - 1);
        for (size_t i = 1; i < indices.size(); ++i) {
            // Rising order is asserted first because the subtractions below are unsigned and would
            // wrap to a huge step.
            ASSERT_GT(indices[i], indices[i - 1]);
            ASSERT_GE(indices[i] - indices[i - 1], minStep);
            ASSERT_LE(indices[i] - indices[i - 1], maxStep);
        }
    }
}

// The last column is 1278 and the last row 1437, so the source's final pixels are skipped.
TEST(DisplaySampling, ExactMultiplesStepEvenly) {
    const std::vector<uint32_t> columns = SampleIndices(1280, 640);
    for (uint32_t i = 0; i < 640; ++i) ASSERT_EQ(columns[i], 2 * i);
    const std::vector<uint32_t> rows = SampleIndices(1440, 480);
    for (uint32_t i = 0; i < 480; ++i) ASSERT_EQ(rows[i], 3 * i);
}
