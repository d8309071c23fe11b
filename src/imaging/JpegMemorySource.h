// libjpeg data source over a picture that is already whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/CJpegSourceWindows.h"
#include "imaging/Libjpeg.h"

// Installs the source on `decoder`, reading (data, length); the bytes stay the
// caller's and must outlive the decode. The source record comes from the
// decoder's permanent pool, so installing it again on the same decoder reuses
// it. Reading never passes data + length: once the bytes are used up the
// source hands out a fake end-of-image marker (and warns once per refill, as
// libjpeg's own memory source does), so a truncated picture ends instead of
// hanging, and skipping stops at the end.
// With `windows`, the bytes are handed out a window at a time (see
// CJpegSourceWindows.h).
void SetMemorySource(j_decompress_ptr decoder, const uint8_t* data, size_t length,
                     const CJpegSourceWindows* windows = nullptr);
