// The picture sizes a plan uses before the first shot.
#include <gtest/gtest.h>

#include "psdkinc/psModelIndex.h"
#include "shooting/TypicalPictureBytes.h"

namespace {

TEST(TypicalPictureBytes, FollowTheModelsPixelsAndTheChosenQuality) {
    for (int model :
         {psModelIndex::kOther, psModelIndex::kG1, psModelIndex::kG2, psModelIndex::kPro90IS}) {
        SCOPED_TRACE(model);
        // Raw first, then Large, Medium and Small, each superfine to normal:
        // a lower quality or a smaller size is a smaller picture.
        EXPECT_GT(TypicalPictureBytes(model, 0), TypicalPictureBytes(model, 1));
        for (int size = 0; size < 3; ++size) {
            for (int quality = 0; quality < 3; ++quality) {
                const int index = 1 + size * 3 + quality;
                if (quality > 0) {
                    EXPECT_LT(TypicalPictureBytes(model, index),
                              TypicalPictureBytes(model, index - 1))
                        << index;
                }
                if (size > 0) {
                    EXPECT_LT(TypicalPictureBytes(model, index),
                              TypicalPictureBytes(model, index - 3))
                        << index;
                }
            }
        }
        EXPECT_EQ(TypicalPictureBytes(model, -1), -1);
        EXPECT_EQ(TypicalPictureBytes(model, 10), -1);
    }
    // Canon gives about 1.1 MB for a G2's Large/Fine; a G1's and a Pro90
    // IS's have fewer pixels. Another model is taken as a G2.
    const long long g2 = TypicalPictureBytes(psModelIndex::kG2, 2);
    EXPECT_GT(g2, 1000 * 1024);
    EXPECT_LT(g2, 1300 * 1024);
    EXPECT_LT(TypicalPictureBytes(psModelIndex::kG1, 2), g2);
    EXPECT_LT(TypicalPictureBytes(psModelIndex::kPro90IS, 2),
              TypicalPictureBytes(psModelIndex::kG1, 2));
    EXPECT_EQ(TypicalPictureBytes(psModelIndex::kOther, 2), g2);
    // Small is 640 x 480 on all three.
    EXPECT_EQ(TypicalPictureBytes(psModelIndex::kG1, 8),
              TypicalPictureBytes(psModelIndex::kPro90IS, 8));
}

}  // namespace
