/*
 * Computes even-sided rectangles: FitInBox scales by the tighter side, and PlaceInFrame centres
 * that result in a frame.
 */
#include "movie/MovieFrameSize.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t EvenAtLeastTwo(double side, uint32_t limit) {
    auto rounded = static_cast<uint32_t>(std::lround(std::min<double>(side, limit)));
    // Rounds down to even, so 1001 becomes 1000 and stays within the limit; a very thin side that
    // reaches 0 is raised to 2.
    rounded &= ~1u;
    return std::max<uint32_t>(rounded, 2);
}

}  // namespace

CFrameRect FitInBox(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t boxWidth,
                    uint32_t boxHeight, bool enlarge) {
    CFrameRect rect;
    if (pictureWidth == 0 || pictureHeight == 0 || boxWidth < 2 || boxHeight < 2) return rect;
    // For 4000x3000 in 1920x1080 the ratios are 0.48 and 0.36; the smaller gives 1440x1080.
    double scale = std::min(double(boxWidth) / pictureWidth, double(boxHeight) / pictureHeight);
    if (!enlarge) scale = std::min(scale, 1.0);
    rect.width = EvenAtLeastTwo(pictureWidth * scale, boxWidth & ~1u);
    rect.height = EvenAtLeastTwo(pictureHeight * scale, boxHeight & ~1u);
    return rect;
}

CFrameRect PlaceInFrame(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t frameWidth,
                        uint32_t frameHeight) {
    CFrameRect rect = FitInBox(pictureWidth, pictureHeight, frameWidth, frameHeight, true);
    // With widths 1914 in 1920 the margin 3 becomes 2, keeping the offset even.
    rect.x = ((frameWidth - rect.width) / 2) & ~1u;
    rect.y = ((frameHeight - rect.height) / 2) & ~1u;
    return rect;
}
