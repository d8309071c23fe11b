/*
 * Pins the positions of items in the shooting lists and the steps the mouse wheel makes on the
 * slider. A list index is also the index into its code table, so the build stops when the two
 * lengths differ, and the lookups catch a listed item that moved.
 */
#include <gtest/gtest.h>

#include "psdkinc/psReleaseParams.h"
#include "shooting/CShootingControls.h"
#include "shooting/ShootingLists.h"
#include "shooting/WheelSliderPosition.h"

namespace {

// Every list item has its code, and the other way round.
static_assert(kTvItems.size() == kTvCodes.size());
static_assert(kAvItems.size() == kAvCodes.size());
static_assert(kSizeQualityItems.size() == kSizeQualityTable.size());
static_assert(kIsoItems.size() == kIsoCodes.size());
static_assert(kCompensationItems.size() == kCompensationCodes.size());

struct LookupCase {
    std::span<const std::string_view> items;
    const char* text;
    int want;
};

TEST(ShootingLists, IndexOfItem) {
    // The whole text must match, letter case included: "8" does not find "8.0".
    const LookupCase cases[] = {
        {kTvItems, "1/125", 31},
        {kTvItems, "1/500", 37},
        {kTvItems, "3\"2", 5},
        {kTvItems, "8\"", 1},
        {kTvItems, "1/1000", 40},
        {kTvItems, "Auto", 0},
        {kAvItems, "2.8", 4},
        {kAvItems, "8.0", 13},
        {kAvItems, "8", kNoSelection},
        {kSizeQualityItems, "Large/Fine", 2},
        {kSizeQualityItems, "CCD Raw", 0},
        {kSizeQualityItems, "large/fine", kNoSelection},
        {kCompensationItems, "-1 2/3", 1},
        {kCompensationItems, "0", 6},
        {kCompensationItems, "+2", 12},
        {kModeItems, "Manual", 4},
        {kWhiteBalanceItems, "Fluorescent", 4},
        {kIsoItems, "400", 3},
        {kIsoItems, "", kNoSelection},
    };
    for (const LookupCase& c : cases) EXPECT_EQ(IndexOfItem(c.items, c.text), c.want) << c.text;
}

// A notch is 120, and a part of one is dropped toward zero: 359 counts as two notches, so 10
// becomes 8, and -250 gives 12. The lowest int is written as a subtraction because 2147483648 does
// not fit an int; its result is held at 128.
struct WheelCase {
    int position, delta, want;
};

// Away from the user (positive delta) is toward Tele, position 0.
const WheelCase kWheelCases[] = {
    {10, 120, 9},
    {10, -120, 11},
    {10, 240, 8},
    {10, 119, 10},
    {10, -119, 10},
    {10, 359, 8},
    {10, -250, 12},
    {0, 120, 0},
    {128, -120, 128},
    {5, 1200, 0},
    {5, -2147483647 - 1, 128},
};

TEST(WheelSliderPosition, WholeNotchesHeldInRange) {
    for (const WheelCase& c : kWheelCases)
        EXPECT_EQ(WheelSliderPosition(c.position, c.delta, 0, 128), c.want)
            << c.position << " " << c.delta;
    // 3 plus ten notches is 13, held at this range's end of 10.
    EXPECT_EQ(WheelSliderPosition(3, -1200, 0, 10), 10);
}

}  // namespace
