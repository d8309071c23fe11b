// The root directory of a Canon CIFF heap (the CCD raw file the camera
// sends): little-endian; bytes 2-5 hold the header length H; the last 4 bytes
// hold the directory's offset D from H; at H + D a 16-bit count N, then N
// entries of 10 bytes (16-bit tag, 32-bit size, 32-bit offset from H).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CRawHeapEntry {
    uint16_t tag;
    uint32_t size;    // bytes of the entry's data
    uint32_t offset;  // of the data, counted from H, as stored
    size_t position;  // of the data, counted from the start of the file
};

// The tag of the JPEG picture a raw file carries for display.
constexpr uint16_t kRawHeapJpegTag = 0x2007;

// Every root-directory entry, in directory order, whose data lies wholly
// inside the `length` bytes received. Entries whose data would reach outside
// are skipped, and the scan goes on with the next one. When the header, the
// directory offset or the directory itself reaches outside, the scan stops
// there: no entry is read past the end, nothing outside is followed.
std::vector<CRawHeapEntry> ScanRawHeap(const uint8_t* data, size_t length);

// The entries of ScanRawHeap with tag 0x2007, in order.
std::vector<CRawHeapEntry> FindJpegEntries(const uint8_t* data, size_t length);
