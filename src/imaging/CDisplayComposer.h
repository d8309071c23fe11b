// Forms the 640 x 480 display image from the decoded rows as they arrive,
// each row while it is still in cache, and counts exactly the shown pixels
// into a histogram. Only the display image is kept: the decoder hands over
// one row at a time, so a large picture never needs a buffer of its own.
//
// The display buffer is CDisplayImage::kBytes long; the display image is
// B, G, R, 1920 bytes per row. A decoded row is width x 3 bytes of R, G, B.
//
// Along an axis longer than the display the picture is sampled by
// SampleIndices; along an axis shorter than the display it is shown whole,
// pixel for pixel, centred, and the margin around it is white. Margin pixels
// are not counted: the histogram describes the picture as shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/CHistogram.h"

class CDisplayComposer {
public:
    // With `display` null only the histogram is formed: the shown rows are
    // counted and written nowhere, so no display image is held.
    CDisplayComposer(uint8_t* display, uint32_t width, uint32_t height);

    // Takes decoded row `row` (rows arrive in order 0 .. height - 1), whose
    // pixels are at `pixels`, into the display image if it is a shown row.
    void AddRow(uint32_t row, const uint8_t* pixels);

    // Centres a picture narrower or lower than the display, paints the margin
    // white and adds the counts to `histogram`. Call once, after the last row.
    void Finish(CHistogram& histogram);

    uint32_t ShownWidth() const { return m_nShownWidth; }
    uint32_t ShownHeight() const { return m_nShownHeight; }

private:
    // Composes one shown row; pixelAt(column) gives the decoded pixel shown
    // there. A null `destination` counts the row without writing it.
    template <typename PixelAt>
    void ComposeRow(PixelAt pixelAt, uint8_t* destination);
    template <bool kStore, typename PixelAt>
    void ComposeRowInto(PixelAt pixelAt, uint8_t* destination);
    void CentreInDisplay();

    uint8_t* m_pDisplay;  // null: counting only
    uint32_t m_nShownWidth;
    uint32_t m_nShownHeight;
    // Byte offset within a decoded row of each shown column (reduced rows only).
    std::vector<uint32_t> m_columnOffsets;
    // Decoded row of each shown row, strictly increasing.
    std::vector<uint32_t> m_rows;
    uint32_t m_nNextShownRow = 0;
    // Counts per lane, channel (red, green, blue, intensity) and value.
    // Neighbouring pixels mostly share their values; counting them into
    // alternate lanes keeps each increment from waiting on the one before.
    static constexpr int kLanes = 2;
    int32_t m_counts[kLanes][4][256] = {};
};
