/*
 * Estimates a picture's size in bytes as its pixel count times a bit rate. The list entry picks
 * the size, format and quality, and the model decides the pixels that size stands for.
 */
#include "shooting/TypicalPictureBytes.h"

#include <array>
#include <cstddef>

#include "psdkinc/psModelIndex.h"
#include "psdkinc/psReleaseParams.h"

namespace {

struct CPixels {
    long long nWidth, nHeight;
};

// Large, medium and small, per model.
std::array<CPixels, 3> SizesOf(int model) {
    switch (model) {
        case psModelIndex::kG1:
            return {{{2048, 1536}, {1024, 768}, {640, 480}}};
        case psModelIndex::kPro90IS:
            return {{{1856, 1392}, {1280, 960}, {640, 480}}};
        default:
            return {{{2272, 1704}, {1600, 1200}, {640, 480}}};
    }
}

// Tenths of a bit per pixel.
long long DecibitsPerPixel(const psSizeQuality& choice) {
    // Tested first because a raw choice has one rate whatever its quality.
    if (choice.nFormat == psImageFormat::kRaw) return 96;
    switch (choice.nQuality) {
        case psQuality::kSuperfine:
            return 42;
        case psQuality::kFine:
            return 24;
        default:
            return 12;
    }
}

}  // namespace

long long TypicalPictureBytes(int model, int sizeQuality) {
    if (sizeQuality < 0 || static_cast<size_t>(sizeQuality) >= kSizeQualityTable.size()) return -1;
    const psSizeQuality& choice = kSizeQualityTable[static_cast<size_t>(sizeQuality)];
    const std::array<CPixels, 3> sizes = SizesOf(model);
    const CPixels& pixels = sizes[choice.nSize < sizes.size() ? choice.nSize : 0];
    // 80 is 10 tenths times 8 bits. Dividing last truncates only once: 2272 x 1704 x 42 / 80 gives
    // 2032531 bytes.
    return pixels.nWidth * pixels.nHeight * DecibitsPerPixel(choice) / 80;
}
