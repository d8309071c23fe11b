/*
 * Turns decoded rows into a display image and a histogram in one pass. The constructor fixes which
 * rows and columns are shown, AddRow packs each shown row behind the last one at the start of the
 * display buffer while counting its pixels, and Finish moves the packed rows to their places and
 * hands over the counts. The index of the next shown row ties these together: it selects the row
 * to wait for, its place in the buffer, and how many rows Finish has to deal with.
 */
#include "imaging/CDisplayComposer.h"

#include <algorithm>
#include <cstring>

#include "imaging/CDisplayImage.h"
#include "imaging/DisplaySampling.h"

namespace {

// Unsigned copies of the int constants, so that std::min sees two arguments of one type.
constexpr uint32_t kDisplayWidth = CDisplayImage::kWidth;
constexpr uint32_t kDisplayHeight = CDisplayImage::kHeight;
constexpr uint8_t kMarginByte = 0xFF;  // white

}  // namespace

CDisplayComposer::CDisplayComposer(uint8_t* display, uint32_t width, uint32_t height)
    : m_pDisplay(display),
      m_nShownWidth(std::min(width, kDisplayWidth)),
      m_nShownHeight(std::min(height, kDisplayHeight)),
      m_rows(SampleIndices(height, kDisplayHeight)) {
    // The offsets stay empty for a picture that fits, and AddRow takes that as the sign to use
    // columns as they are.
    if (width > kDisplayWidth) {
        m_columnOffsets = SampleIndices(width, kDisplayWidth);
        for (uint32_t& column : m_columnOffsets) column *= 3;
    }
}

void CDisplayComposer::AddRow(uint32_t row, const uint8_t* pixels) {
    // Only the next expected row is taken. If a shown row is skipped, no later row matches and the
    // rest of the image stays white.
    if (m_nNextShownRow >= m_rows.size() || m_rows[m_nNextShownRow] != row) return;
    const uint8_t* source = pixels;
    // Counting only, the row is not written anywhere.
    uint8_t* destination =
        m_pDisplay != nullptr
            ? m_pDisplay + static_cast<size_t>(m_nNextShownRow) * m_nShownWidth * 3
            : nullptr;
    if (m_columnOffsets.empty()) {
        ComposeRow([source](uint32_t column) { return source + column * 3; }, destination);
    } else {
        const uint32_t* offsets = m_columnOffsets.data();
        ComposeRow([source, offsets](uint32_t column) { return source + offsets[column]; },
                   destination);
    }
    ++m_nNextShownRow;
}

template <typename PixelAt>
void CDisplayComposer::ComposeRow(PixelAt pixelAt, uint8_t* destination) {
    // The choice is made once per row, so the pixel loop has no test for a null destination.
    if (destination != nullptr)
        ComposeRowInto<true>(pixelAt, destination);
    else
        ComposeRowInto<false>(pixelAt, destination);
}

template <bool kStore, typename PixelAt>
void CDisplayComposer::ComposeRowInto(PixelAt pixelAt, uint8_t* destination) {
    const auto compose = [](const uint8_t* pixel, uint8_t* to, int32_t(&counts)[4][256]) {
        const uint8_t r = pixel[0];
        const uint8_t g = pixel[1];
        const uint8_t b = pixel[2];
        if constexpr (kStore) {
            to[0] = b;
            to[1] = g;
            to[2] = r;
        }
        ++counts[0][r];
        ++counts[1][g];
        ++counts[2][b];
        // The sum is formed in int, so it cannot overflow a byte: 200, 100 and 50 give 350 / 3 =
        // 116.
        ++counts[3][(r + g + b) / 3];
    };
    static_assert(kLanes == 2, "pixels alternate between the two lanes");
    // In locals: the byte stores could otherwise alias the members.
    const uint32_t width = m_nShownWidth;
    auto& lane0 = m_counts[0];
    auto& lane1 = m_counts[1];
    uint32_t column = 0;
    // Adding to column rather than subtracting from width keeps a width of 0 from wrapping round.
    // With width 5, columns 0 to 3 go in pairs and column 4 is left for the line after the loop.
    for (; column + 1 < width; column += 2) {
        compose(pixelAt(column), destination, lane0);
        compose(pixelAt(column + 1), kStore ? destination + 3 : nullptr, lane1);
        if constexpr (kStore) destination += 6;
    }
    if (column < width) compose(pixelAt(column), destination, lane0);
}

// A picture that fills the display was packed at 640 x 3 = 1920 bytes per row, which is the
// display's own stride, so it needs no moving.
void CDisplayComposer::Finish(CHistogram& histogram) {
    if (m_pDisplay == nullptr) {
        // Counting only: there is no image to centre or fill.
    } else if (m_nShownWidth < kDisplayWidth || m_nShownHeight < kDisplayHeight) {
        CentreInDisplay();
    } else if (m_nNextShownRow < kDisplayHeight) {
        // Rows that never arrived show white rather than stale buffer bytes.
        const size_t done = static_cast<size_t>(m_nNextShownRow) * CDisplayImage::kStride;
        std::memset(m_pDisplay + done, kMarginByte, CDisplayImage::kBytes - done);
    }
    CHistogram::Bins channels[4] = {};
    for (const auto& lane : m_counts) {
        for (int c = 0; c < 4; ++c) {
            for (size_t v = 0; v < 256; ++v) channels[c][v] += lane[c][v];
        }
    }
    histogram.AddCounts(channels[0], channels[1], channels[2], channels[3]);
}

// The shown rows lie packed at the buffer's start, m_nShownWidth pixels each.
// Moving them to their centred places bottom-up never overwrites a row that
// is still to move, since every row moves to a place at or after its own.
void CDisplayComposer::CentreInDisplay() {
    const size_t rowBytes = static_cast<size_t>(m_nShownWidth) * 3;
    // Halving before multiplying keeps the margin on a pixel boundary: width 320 gives 160 x 3 =
    // 480 bytes, and width 639 gives 0, with the spare pixel on the right.
    const size_t left = (kDisplayWidth - m_nShownWidth) / 2 * 3;
    const uint32_t top = (kDisplayHeight - m_nShownHeight) / 2;
    const uint32_t shownRows = m_nNextShownRow;
    for (uint32_t i = shownRows; i-- > 0;) {
        uint8_t* target =
            m_pDisplay + (top + i) * static_cast<size_t>(CDisplayImage::kStride) + left;
        // Source and target can overlap: at width 639 and full height, row 1 moves from byte 1917
        // to 1920.
        std::memmove(target, m_pDisplay + i * rowBytes, rowBytes);
    }
    // Painting has to wait until all rows have moved, or it would wipe packed rows still at the
    // buffer's start.
    for (uint32_t y = 0; y < kDisplayHeight; ++y) {
        uint8_t* row = m_pDisplay + y * static_cast<size_t>(CDisplayImage::kStride);
        // The lower limit counts the rows that arrived, so missing ones turn white, while top
        // still comes from the full shown height.
        if (y < top || y >= top + shownRows) {
            std::memset(row, kMarginByte, CDisplayImage::kStride);
            continue;
        }
        std::memset(row, kMarginByte, left);
        std::memset(row + left + rowBytes, kMarginByte, CDisplayImage::kStride - left - rowBytes);
    }
}
