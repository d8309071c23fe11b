// The 640 x 480 display image of a received picture: 3 bytes per pixel in
// the order B, G, R, rows top-down, 1920 bytes per row. Only the window layer
// turns it into a pixmap.
#pragma once

#include <cstdint>
#include <memory>

class CDisplayImage {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kStride = kWidth * 3;
    static constexpr int kBytes = kStride * kHeight;

    // Takes the working buffer of the decode; the display image is at its start.
    CDisplayImage(std::unique_ptr<uint8_t[]> buffer) : m_buffer(std::move(buffer)) {}

    const uint8_t* Bits() const { return m_buffer.get(); }
    uint8_t* Bits() { return m_buffer.get(); }
    const uint8_t* Pixel(int x, int y) const { return m_buffer.get() + y * kStride + x * 3; }

private:
    std::unique_ptr<uint8_t[]> m_buffer;
};
