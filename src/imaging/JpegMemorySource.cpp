#include "imaging/JpegMemorySource.h"

#include <algorithm>

namespace {

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

// The source record with the picture it reads; libjpeg knows only `base`.
struct MemorySource {
    jpeg_source_mgr base;
    const uint8_t* data;
    size_t length;
    size_t windowStart;  // the bytes handed out last: [windowStart, windowEnd)
    size_t windowEnd;
    const CJpegSourceWindows* windows;  // null: the whole picture is one window
};

MemorySource* SourceOf(j_decompress_ptr decoder) {
    return reinterpret_cast<MemorySource*>(decoder->src);
}

void InitSource(j_decompress_ptr) {}

// Called when the window handed out is used up: the next one, or, once every
// byte has been handed out, the picture ended early.
boolean FillInputBuffer(j_decompress_ptr decoder) {
    MemorySource* source = SourceOf(decoder);
    if (source->windowEnd < source->length) {
        if (source->windows->finished)
            source->windows->finished(source->data + source->windowStart,
                                      source->windowEnd - source->windowStart);
        source->windowStart = source->windowEnd;
        source->windowEnd += std::min(source->windows->window, source->length - source->windowEnd);
        source->base.next_input_byte = source->data + source->windowStart;
        source->base.bytes_in_buffer = source->windowEnd - source->windowStart;
        return TRUE;
    }
    WARNMS(decoder, JWRN_JPEG_EOF);
    source->base.next_input_byte = kFakeEndOfImage;
    source->base.bytes_in_buffer = sizeof(kFakeEndOfImage);
    return TRUE;
}

void SkipInputData(j_decompress_ptr decoder, long count) {
    if (count <= 0) return;
    MemorySource* source = SourceOf(decoder);
    const size_t skip = static_cast<size_t>(count);
    if (skip >= source->base.bytes_in_buffer) {
        // Past this window: the next one starts after the skipped bytes,
        // never past the end; the read after the end meets the fake
        // end-of-image.
        const size_t beyond = skip - source->base.bytes_in_buffer;
        source->base.next_input_byte += source->base.bytes_in_buffer;
        source->base.bytes_in_buffer = 0;
        source->windowEnd += std::min(beyond, source->length - source->windowEnd);
        return;
    }
    source->base.next_input_byte += skip;
    source->base.bytes_in_buffer -= skip;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void SetMemorySource(j_decompress_ptr decoder, const uint8_t* data, size_t length,
                     const CJpegSourceWindows* windows) {
    if (decoder->src == nullptr) {
        decoder->src = reinterpret_cast<jpeg_source_mgr*>((*decoder->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, sizeof(MemorySource)));
    }
    MemorySource* source = SourceOf(decoder);
    source->base.init_source = InitSource;
    source->base.fill_input_buffer = FillInputBuffer;
    source->base.skip_input_data = SkipInputData;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = TermSource;
    const bool windowed = windows != nullptr && windows->window > 0;
    source->data = data;
    source->length = length;
    source->windowStart = 0;
    source->windowEnd = windowed ? std::min(windows->window, length) : length;
    source->windows = windowed ? windows : nullptr;
    source->base.next_input_byte = data;
    source->base.bytes_in_buffer = source->windowEnd;
}
