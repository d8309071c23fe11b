/*
 * Walks a raw file's root directory from the offset in its last four bytes, testing the directory
 * and each entry with Inside before using them; FindJpegEntries then filters the resulting list by
 * tag.
 */
#include "imaging/RawHeap.h"

namespace {

constexpr size_t kHeaderLengthAt = 2;
constexpr size_t kEntrySize = 10;

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// True when `count` bytes at `at` lie inside `length`; the sum cannot wrap.
bool Inside(uint64_t at, uint64_t count, size_t length) {
    // The order matters: with `at` beyond `length`, length - at would wrap to a huge value and let
    // almost any count pass.
    return at <= length && count <= length - at;
}

}  // namespace

std::vector<CRawHeapEntry> ScanRawHeap(const uint8_t* data, size_t length) {
    std::vector<CRawHeapEntry> entries;
    // Passing needs at least 6 bytes, which also covers the read of the last four below.
    if (data == nullptr || !Inside(kHeaderLengthAt, 4, length)) return entries;
    const uint64_t heap = Le32(data + kHeaderLengthAt);
    const uint64_t directory = heap + Le32(data + length - 4);
    if (!Inside(directory, 2, length)) return entries;
    const uint16_t count = Le16(data + directory);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = directory + 2 + uint64_t{i} * kEntrySize;
        // Positions only rise, so once one entry does not fit, no later one can.
        if (!Inside(at, kEntrySize, length)) break;
        const CRawHeapEntry entry{Le16(data + at), Le32(data + at + 2), Le32(data + at + 6), 0};
        const uint64_t position = heap + entry.offset;
        if (!Inside(position, entry.size, length)) continue;
        entries.push_back(entry);
        entries.back().position = static_cast<size_t>(position);
    }
    return entries;
}

std::vector<CRawHeapEntry> FindJpegEntries(const uint8_t* data, size_t length) {
    std::vector<CRawHeapEntry> jpegs;
    for (const CRawHeapEntry& entry : ScanRawHeap(data, length)) {
        if (entry.tag == kRawHeapJpegTag) jpegs.push_back(entry);
    }
    return jpegs;
}
