// One movie frame as yuv420p, limited range (luma 16-235, colour 16-240 about
// 128): a full-size luma plane and colour planes halved both ways, each
// plane's rows packed (the stride is the plane's width).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CYuvFrame {
    uint32_t width = 0;  // even
    uint32_t height = 0;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;

    // A black frame, or with `black` false one whose every sample is about
    // to be written.
    void Allocate(uint32_t frameWidth, uint32_t frameHeight, bool black = true);
    uint32_t ChromaWidth() const { return width / 2; }
    uint32_t ChromaHeight() const { return height / 2; }
};

// How many of a frame's luma samples have each value.
using CLumaHistogram = std::array<uint64_t, 256>;
CLumaHistogram CountLuma(const CYuvFrame& frame);
