// The movie's size and each picture's place in it.
#include <gtest/gtest.h>

#include "movie/MovieFrameSize.h"

namespace {

struct FitCase {
    uint32_t pictureWidth, pictureHeight, boxWidth, boxHeight;
    bool enlarge;
    uint32_t width, height;
};

TEST(MovieFrameSize, FitsKeepingAspectWithEvenSides) {
    const FitCase cases[] = {
        {2272, 1704, 1920, 1080, false, 1440, 1080},  // a G2 picture, the default box
        {2272, 1704, 1920, 1440, true, 1920, 1440},   // the same to 1920 wide
        {641, 481, 1920, 1080, false, 640, 480},      // odd sides: made even, not enlarged
        {641, 481, 1920, 1080, true, 1438, 1080},     // asked to fill the box: aspect kept
        {640, 480, 1920, 1080, false, 640, 480},
        {1704, 2272, 1920, 1080, false, 810, 1080},  // portrait in a landscape box
        {3, 3, 1920, 1080, false, 2, 2},             // tiny: the smallest even size
        {1, 1000, 1920, 1080, false, 2, 1000},
        {1000, 1, 1920, 1080, false, 1000, 2},
        {100, 100, 51, 51, true, 50, 50},  // an odd box
    };
    for (const FitCase& c : cases) {
        const CFrameRect rect =
            FitInBox(c.pictureWidth, c.pictureHeight, c.boxWidth, c.boxHeight, c.enlarge);
        EXPECT_EQ(rect.width, c.width) << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_EQ(rect.height, c.height) << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_EQ(rect.width % 2, 0u);
        EXPECT_EQ(rect.height % 2, 0u);
        EXPECT_LE(rect.width, c.boxWidth);
        EXPECT_LE(rect.height, c.boxHeight);
    }
}

TEST(MovieFrameSize, NothingFitsWhereNothingIs) {
    EXPECT_EQ(FitInBox(0, 480, 1920, 1080, false).width, 0u);
    EXPECT_EQ(FitInBox(640, 0, 1920, 1080, false).height, 0u);
}

TEST(MovieFrameSize, PicturesOfAnotherShapeAreCentredWithEvenOffsets) {
    // A picture of the movie's own shape fills the frame.
    CFrameRect rect = PlaceInFrame(2272, 1704, 1440, 1080);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.y, 0u);
    EXPECT_EQ(rect.width, 1440u);
    EXPECT_EQ(rect.height, 1080u);
    // A portrait picture in a landscape movie: bars left and right.
    rect = PlaceInFrame(480, 640, 640, 480);
    EXPECT_EQ(rect.height, 480u);
    EXPECT_EQ(rect.width, 360u);
    EXPECT_EQ(rect.x, 140u);
    EXPECT_EQ(rect.y, 0u);
    // A small picture is enlarged to the frame, an odd offset made even.
    rect = PlaceInFrame(100, 50, 202, 202);
    EXPECT_EQ(rect.width, 202u);
    EXPECT_EQ(rect.height, 100u);
    EXPECT_EQ(rect.y % 2, 0u);
    EXPECT_LE(rect.y + rect.height, 202u);
}

}  // namespace
