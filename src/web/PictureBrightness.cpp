/*
 * Reduces a histogram to its weighted mean level and builds such a histogram from a JPEG in
 * memory.
 */
#include "web/PictureBrightness.h"

#include <cstdint>
#include <limits>

#include "imaging/DecodeJpegToBitmap.h"

// Two pixels at level 10 and one at 40 give (20 + 40) / 3 = 20.
std::optional<double> MeanBrightness(const CHistogram& histogram) {
    double sum = 0;
    double count = 0;
    for (int i = 0; i < 256; ++i) {
        sum += double(i) * histogram.IntensityCount(i);
        count += histogram.IntensityCount(i);
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

bool PictureHistogram(const std::string& jpeg, CHistogram* histogram) {
    // The decoder is given a 32-bit length; a larger size would be cut short by the cast.
    if (jpeg.size() > std::numeric_limits<uint32_t>::max()) return false;
    const CJpegDecodeResult result =
        CountJpegHistogram(reinterpret_cast<const uint8_t*>(jpeg.data()),
                           static_cast<uint32_t>(jpeg.size()), *histogram);
    return result.decoded;
}
