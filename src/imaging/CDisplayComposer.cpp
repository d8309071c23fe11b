#include "imaging/CDisplayComposer.h"

#include <algorithm>
#include <cstring>

#include "imaging/CDisplayImage.h"
#include "imaging/DisplaySampling.h"

namespace {

constexpr uint32_t kDisplayWidth = CDisplayImage::kWidth;
constexpr uint32_t kDisplayHeight = CDisplayImage::kHeight;
constexpr uint8_t kMarginByte = 0xFF;  // white

}  // namespace

size_t CDisplayComposer::BufferSize(uint32_t width, uint32_t height) {
    const size_t picture = static_cast<size_t>(width) * height * 3;
    return std::max(picture, static_cast<size_t>(CDisplayImage::kBytes));
}

CDisplayComposer::CDisplayComposer(uint8_t* buffer, uint32_t width, uint32_t height)
    : m_pBuffer(buffer),
      m_nWidth(width),
      m_nShownWidth(std::min(width, kDisplayWidth)),
      m_nShownHeight(std::min(height, kDisplayHeight)),
      m_rows(SampleIndices(height, kDisplayHeight)) {
    if (width > kDisplayWidth) {
        m_columnOffsets = SampleIndices(width, kDisplayWidth);
        for (uint32_t& column : m_columnOffsets) column *= 3;
    }
}

void CDisplayComposer::AddRow(uint32_t row) {
    if (m_nNextShownRow >= m_rows.size() || m_rows[m_nNextShownRow] != row) return;
    const uint8_t* source = m_pBuffer + static_cast<size_t>(row) * m_nWidth * 3;
    uint8_t* destination = m_pBuffer + static_cast<size_t>(m_nNextShownRow) * m_nShownWidth * 3;
    if (m_columnOffsets.empty()) {
        ComposeContiguous(source, destination);
    } else {
        ComposeSampled(source, destination);
    }
    ++m_nNextShownRow;
}

// Source and destination may be the same bytes: each pixel is read whole
// before it is written, and the destination never runs ahead of the source.
void CDisplayComposer::ComposeContiguous(const uint8_t* source, uint8_t* destination) {
    int32_t* red = m_red.data();
    int32_t* green = m_green.data();
    int32_t* blue = m_blue.data();
    int32_t* intensity = m_intensity.data();
    const uint8_t* end = source + static_cast<size_t>(m_nShownWidth) * 3;
    while (source != end) {
        const uint8_t r = source[0];
        const uint8_t g = source[1];
        const uint8_t b = source[2];
        destination[0] = b;
        destination[1] = g;
        destination[2] = r;
        ++red[r];
        ++green[g];
        ++blue[b];
        ++intensity[(r + g + b) / 3];
        source += 3;
        destination += 3;
    }
}

void CDisplayComposer::ComposeSampled(const uint8_t* source, uint8_t* destination) {
    int32_t* red = m_red.data();
    int32_t* green = m_green.data();
    int32_t* blue = m_blue.data();
    int32_t* intensity = m_intensity.data();
    for (const uint32_t offset : m_columnOffsets) {
        const uint8_t* pixel = source + offset;
        const uint8_t r = pixel[0];
        const uint8_t g = pixel[1];
        const uint8_t b = pixel[2];
        destination[0] = b;
        destination[1] = g;
        destination[2] = r;
        ++red[r];
        ++green[g];
        ++blue[b];
        ++intensity[(r + g + b) / 3];
        destination += 3;
    }
}

void CDisplayComposer::Finish(CHistogram& histogram) {
    if (m_nShownWidth < kDisplayWidth || m_nShownHeight < kDisplayHeight) {
        CentreInDisplay();
    } else if (m_nNextShownRow < kDisplayHeight) {
        // Rows that never arrived show white rather than stale buffer bytes.
        const size_t done = static_cast<size_t>(m_nNextShownRow) * CDisplayImage::kStride;
        std::memset(m_pBuffer + done, kMarginByte, CDisplayImage::kBytes - done);
    }
    histogram.AddCounts(m_red, m_green, m_blue, m_intensity);
}

// The shown rows lie packed at the buffer's start, m_nShownWidth pixels each.
// Moving them to their centred places bottom-up never overwrites a row that
// is still to move, since every row moves to a place at or after its own.
void CDisplayComposer::CentreInDisplay() {
    const size_t rowBytes = static_cast<size_t>(m_nShownWidth) * 3;
    const size_t left = (kDisplayWidth - m_nShownWidth) / 2 * 3;
    const uint32_t top = (kDisplayHeight - m_nShownHeight) / 2;
    const uint32_t shownRows = m_nNextShownRow;
    for (uint32_t i = shownRows; i-- > 0;) {
        uint8_t* target =
            m_pBuffer + (top + i) * static_cast<size_t>(CDisplayImage::kStride) + left;
        std::memmove(target, m_pBuffer + i * rowBytes, rowBytes);
    }
    for (uint32_t y = 0; y < kDisplayHeight; ++y) {
        uint8_t* row = m_pBuffer + y * static_cast<size_t>(CDisplayImage::kStride);
        if (y < top || y >= top + shownRows) {
            std::memset(row, kMarginByte, CDisplayImage::kStride);
            continue;
        }
        std::memset(row, kMarginByte, left);
        std::memset(row + left + rowBytes, kMarginByte, CDisplayImage::kStride - left - rowBytes);
    }
}
