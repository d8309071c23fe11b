/*
 * Checks how camera menu labels become numbers and how a number finds its label again. One table
 * feeds spellings to ParseLabelNumber, and text that is not a whole number, fraction or mixed
 * number must give no value. NearestLabel is then tested with both settings of its last argument.
 */
#include <gtest/gtest.h>

#include <optional>

#include "gpcam/GpLabelNumber.h"

namespace {

struct LabelCase {
    const char* label;
    std::optional<double> value;
};

TEST(GpLabelNumber, ReadsTheSpellingsOfCameraLibraries) {
    const LabelCase cases[] = {
        {"100", 100.0},
        {"2.8", 2.8},
        {"f/2.8", 2.8},
        {"F5.6", 5.6},
        {"1/125", 1.0 / 125},
        {"0.3", 0.3},
        {"15\"", 15.0},
        {"1/4s", 0.25},
        {"+1 2/3", 5.0 / 3},
        {"-1 1/3", -4.0 / 3},
        {"-2/3", -2.0 / 3},
        {"+2", 2.0},
        {"0", 0.0},
        {" 8 ", 8.0},
        {"Auto", std::nullopt},
        {"Bulb", std::nullopt},
        {"", std::nullopt},
        {"1/0", std::nullopt},
        {"2 x", std::nullopt},
        {"1.2.3", std::nullopt},
        {"Flash off", std::nullopt},
    };
    for (const LabelCase& c : cases) {
        std::optional<double> value = gpcam::ParseLabelNumber(c.label);
        // ASSERT ends the test on a mismatch, so the dereferences below see two filled optionals.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.label;
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.label;
        }
    }
}

TEST(GpLabelNumber, NearestLabelRespectsTheTolerance) {
    std::vector<std::string> labels = {"Bulb", "1/100", "1/125", "1/160"};
    // With true the tolerance is relative: 1/125 is 2.4% from 1/128. With false it is a plain
    // difference: 0.3 is 0.033 from 1/3.
    EXPECT_EQ(gpcam::NearestLabel(labels, 1.0 / 128, 0.06, true), 2);
    EXPECT_EQ(gpcam::NearestLabel(labels, 1.0 / 1000, 0.06, true), -1);
    std::vector<std::string> thirds = {"-0.7", "-0.3", "0", "0.3", "0.7"};
    EXPECT_EQ(gpcam::NearestLabel(thirds, 1.0 / 3, 0.1, false), 3);
    EXPECT_EQ(gpcam::NearestLabel(thirds, 2.0, 0.1, false), -1);
}

}  // namespace
