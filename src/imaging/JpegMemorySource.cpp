/*
 * Feeds libjpeg from a single memory block. SetMemorySource hands over the whole buffer at once,
 * and the decoder then advances the pointer and count in the source record itself. The refill
 * callback therefore has no more picture data to give and supplies an end marker instead.
 */
#include "imaging/JpegMemorySource.h"

namespace {

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

// Called only when every byte has been handed out: the picture ended early.
boolean FillInputBuffer(j_decompress_ptr decoder) {
    WARNMS(decoder, JWRN_JPEG_EOF);
    decoder->src->next_input_byte = kFakeEndOfImage;
    decoder->src->bytes_in_buffer = sizeof(kFakeEndOfImage);
    // TRUE says bytes are ready; FALSE would suspend the decoder to wait for input that never
    // comes.
    return TRUE;
}

void SkipInputData(j_decompress_ptr decoder, long count) {
    // Must come before the cast, which would turn a negative count into a huge skip.
    if (count <= 0) return;
    jpeg_source_mgr* source = decoder->src;
    const size_t skip = static_cast<size_t>(count);
    if (skip >= source->bytes_in_buffer) {
        // Stop at the end; the next read then meets the fake end-of-image.
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        return;
    }
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void SetMemorySource(j_decompress_ptr decoder, const uint8_t* data, size_t length) {
    if (decoder->src == nullptr) {
        decoder->src = static_cast<jpeg_source_mgr*>((*decoder->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    }
    jpeg_source_mgr* source = decoder->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = length;
}
