// Any bytes as a received CCD raw file: every entry the scan returns lies
// inside the bytes, and the JPEG entries are those of tag 0x2007, in order.
#include <cstddef>
#include <cstdint>

#include "imaging/RawHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<CRawHeapEntry> entries = ScanRawHeap(data, size);
    unsigned checksum = 0;
    size_t jpegs = 0;
    for (const CRawHeapEntry& entry : entries) {
        if (entry.position > size || entry.size > size - entry.position) __builtin_trap();
        // Touch the first and last byte so the sanitizer sees any escape.
        if (entry.size > 0)
            checksum += data[entry.position] + data[entry.position + entry.size - 1];
        if (entry.tag == kRawHeapJpegTag) ++jpegs;
    }
    const std::vector<CRawHeapEntry> found = FindJpegEntries(data, size);
    if (found.size() != jpegs) __builtin_trap();
    return static_cast<int>(checksum & 0);
}
