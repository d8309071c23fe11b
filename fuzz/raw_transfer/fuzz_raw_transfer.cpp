// Any bytes as a received CCD raw file, down the whole path a raw shot takes:
// the heap scan, the embedded JPEGs it finds (the first is what "extract"
// writes), and each of them decoded for display as the transfer shows it.
// Every JPEG found lies inside the bytes; each decodes to a display image
// whose histogram counts at most the shown pixels, or fails with a reason
// and an empty histogram.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // Smaller limits than the program's keep each run fast; the code paths
    // are the same (the decoder's tests cover the program's own limits).
    CJpegDecodeLimits limits;
    limits.maxPixels = 1u << 20;
    limits.maxScans = 100;
    const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(data, size);
    for (const CRawHeapEntry& entry : jpegs) {
        if (entry.tag != kRawHeapJpegTag) __builtin_trap();
        if (entry.position > size || entry.size > size - entry.position) __builtin_trap();
        CHistogram histogram;
        const CJpegDecodeResult shown =
            DecodeJpeg(data + entry.position, entry.size, histogram, limits);
        if (!shown.image && (shown.error.empty() || histogram.Max() != 0)) __builtin_trap();
        int64_t counted = 0;
        for (int i = 0; i < 256; ++i) counted += histogram.RedCount(i);
        if (counted > CDisplayImage::kWidth * CDisplayImage::kHeight) __builtin_trap();
    }
    return 0;
}
