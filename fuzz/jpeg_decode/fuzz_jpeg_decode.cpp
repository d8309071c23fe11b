// Any bytes as a received JPEG: the display decode either gives a 640 x 480
// image whose histogram counts at most the 307,200 shown pixels, or a reason
// and an empty histogram; never a crash, an exit or a read outside the bytes.
// Counting alone (the CLI's histogram) gives the same histogram and messages
// without an image.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "imaging/DecodeJpegToBitmap.h"

namespace {

int64_t Total(const CHistogram& histogram, int32_t (CHistogram::*count)(int) const) {
    int64_t total = 0;
    for (int i = 0; i < 256; ++i) total += (histogram.*count)(i);
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) return 0;
    // Smaller limits than the program's keep each run fast; the code paths
    // are the same.
    CJpegDecodeLimits limits;
    limits.maxPixels = 1u << 20;
    limits.maxScans = 100;
    CHistogram histogram;
    const CJpegDecodeResult result =
        DecodeJpeg(data, static_cast<uint32_t>(size), histogram, limits);
    CHistogram counted;
    const CJpegDecodeResult counting =
        CountJpegHistogram(data, static_cast<uint32_t>(size), counted, limits);
    if (counting.image || counting.decoded != result.decoded || !(counted == histogram) ||
        counting.error != result.error || counting.warning != result.warning)
        __builtin_trap();
    if (result.decoded != static_cast<bool>(result.image)) __builtin_trap();
    if (!result.image) {
        if (result.error.empty() || histogram.Max() != 0) __builtin_trap();
        return 0;
    }
    const int64_t shown = Total(histogram, &CHistogram::RedCount);
    if (shown <= 0 || shown > CDisplayImage::kWidth * CDisplayImage::kHeight) __builtin_trap();
    if (Total(histogram, &CHistogram::IntensityCount) != shown) __builtin_trap();
    // Read the whole display image so the sanitizer checks it was all written.
    unsigned sum = 0;
    for (int i = 0; i < CDisplayImage::kBytes; ++i) sum += result.image->Bits()[i];
    return static_cast<int>(sum & 0);
}
