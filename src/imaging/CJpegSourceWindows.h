// A picture in memory handed to the JPEG decoder a window at a time: each
// window is passed to `finished` once the decoder has moved past it (read or
// skipped), for a caller that can let those bytes go while the decode goes
// on, such as a mapped file whose pages would otherwise all stay resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct CJpegSourceWindows {
    size_t window = 0;  // bytes per window; 0: the whole picture at once
    std::function<void(const uint8_t* begin, size_t count)> finished;
};
