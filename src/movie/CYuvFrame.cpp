/*
 * Allocate sizes a frame's three planes, painting them black on request, and CountLuma counts how
 * often each luma value occurs in the whole plane.
 */
#include "movie/CYuvFrame.h"

void CYuvFrame::Allocate(uint32_t frameWidth, uint32_t frameHeight, bool black) {
    width = frameWidth;
    height = frameHeight;
    const size_t chroma = size_t{ChromaWidth()} * ChromaHeight();
    // Without black the samples have no set value, and a reused frame may keep old ones, so the
    // caller must fill every part.
    if (!black) {
        y.resize(size_t{width} * height);
        u.resize(chroma);
        v.resize(chroma);
        return;
    }
    // In limited range, luma 16 is black and 128 is colourless.
    y.assign(size_t{width} * height, 16);
    u.assign(chroma, 128);
    v.assign(chroma, 128);
}

CLumaHistogram CountLuma(const CYuvFrame& frame) {
    // Four tables, summed at the end, so that runs of one value do not wait
    // on their own increments.
    std::array<CLumaHistogram, 4> counts{};
    const size_t n = frame.y.size();
    const uint8_t* luma = frame.y.data();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++counts[0][luma[i]];
        ++counts[1][luma[i + 1]];
        ++counts[2][luma[i + 2]];
        ++counts[3][luma[i + 3]];
    }
    // Up to three samples remain: of 10, the loop above counts 8 and this one 2.
    for (; i < n; ++i) ++counts[0][luma[i]];
    CLumaHistogram total{};
    for (const CLumaHistogram& part : counts)
        for (size_t v = 0; v < total.size(); ++v) total[v] += part[v];
    return total;
}
