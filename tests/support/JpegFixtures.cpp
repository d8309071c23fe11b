/*
 * Makes RGB pixels, encodes them as JPEG in memory with the chosen layout, and decodes JPEG bytes
 * back to RGB. Encoding converts one row at a time to the components libjpeg was told to expect.
 * Decoding replaces libjpeg's error handlers, so that a fatal error becomes a false result and a
 * warning becomes a flag.
 */
#include "support/JpegFixtures.h"

#include <csetjmp>
#include <cstdlib>
#include <random>

#include "imaging/Libjpeg.h"

namespace fixtures {

// The same seed gives the same pixels on every run, because the output of mt19937 is fixed by the
// standard.
Bytes NoisePixels(uint32_t width, uint32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes rgb(size_t{width} * height * 3);
    for (uint8_t& byte : rgb) byte = static_cast<uint8_t>(random());
    return rgb;
}

Bytes UniformPixels(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes rgb(size_t{width} * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return rgb;
}

namespace {

// Rows in the component layout the encoder was told to expect.
Bytes EncoderRow(const Bytes& rgb, uint32_t width, uint32_t y, const JpegOptions& options) {
    // Widening to size_t first keeps the product from overflowing 32 bits.
    const uint8_t* row = rgb.data() + size_t{y} * width * 3;
    // Grayscale is tested before CMYK, in the same order as in EncodeJpeg; if both are set,
    // grayscale must win in both places or the row length would not match.
    if (options.grayscale) {
        Bytes gray(width);
        for (uint32_t x = 0; x < width; ++x) gray[x] = row[x * 3 + 1];
        return gray;
    }
    if (options.cmyk) {
        Bytes cmyk(size_t{width} * 4);
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) cmyk[x * 4 + c] = row[x * 3 + c];
            cmyk[x * 4 + 3] = 255;
        }
        return cmyk;
    }
    return Bytes(row, row + size_t{width} * 3);
}

// Overrides the sampling factors libjpeg chose by default, which stay as they are when neither
// option is set. If both are set, fullChroma wins.
void SetChroma(jpeg_compress_struct& encoder, const JpegOptions& options) {
    if (!options.fullChroma && !options.chroma422) return;
    // Only the luma plane is sampled more finely than the others, if at all.
    encoder.comp_info[0].h_samp_factor = options.fullChroma ? 1 : 2;
    encoder.comp_info[0].v_samp_factor = 1;
    for (int c = 1; c < encoder.num_components; ++c) {
        encoder.comp_info[c].h_samp_factor = 1;
        encoder.comp_info[c].v_samp_factor = 1;
    }
}

struct DecodeErrors {
    // Must stay the first member: the handlers cast libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool bWarned;
};

// libjpeg requires that error_exit does not return, so control goes back to the setjmp in
// DecodeJpeg.
[[noreturn]] void JumpBack(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<DecodeErrors*>(decoder->err)->jump, 1);
}

void NoteWarning(j_common_ptr decoder, int level) {
    // libjpeg passes -1 for a warning about corrupt data and 0 or more for trace messages, which
    // are dropped.
    if (level < 0) reinterpret_cast<DecodeErrors*>(decoder->err)->bWarned = true;
}

}  // namespace

Bytes EncodeJpeg(const Bytes& rgb, uint32_t width, uint32_t height, const JpegOptions& options) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates the output buffer and may move it as it grows; the pointer and size are
    // final only after jpeg_finish_compress, and the caller frees the buffer.
    jpeg_mem_dest(&encoder, &out, &outSize);
    encoder.image_width = width;
    encoder.image_height = height;
    encoder.input_components = options.grayscale ? 1 : options.cmyk ? 4 : 3;
    encoder.in_color_space = options.grayscale ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so quality, JFIF,
    // progression and sampling must follow it.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, options.quality, TRUE);
    encoder.write_JFIF_header = options.jfif ? TRUE : FALSE;
    if (options.progressive) jpeg_simple_progression(&encoder);
    if (!options.grayscale) SetChroma(encoder, options);
    jpeg_start_compress(&encoder, TRUE);
    // Markers have to be written after jpeg_start_compress and before the first scanline.
    for (const Bytes& payload : options.app1) {
        jpeg_write_marker(&encoder, JPEG_APP0 + 1, payload.data(),
                          static_cast<unsigned>(payload.size()));
    }
    for (uint32_t y = 0; y < height; ++y) {
        Bytes row = EncoderRow(rgb, width, y, options);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&encoder, &line, 1);
    }
    jpeg_finish_compress(&encoder);
    Bytes jpeg(out, out + outSize);
    jpeg_destroy_compress(&encoder);
    std::free(out);
    return jpeg;
}

Bytes NoiseJpeg(uint32_t width, uint32_t height, uint32_t seed) {
    return EncodeJpeg(NoisePixels(width, height, seed), width, height);
}

bool DecodeJpeg(const Bytes& jpeg, DecodedJpeg* out, unsigned denominator) {
    *out = {};
    if (jpeg.empty()) return false;
    // Zeroed so that jpeg_destroy_decompress can run even if jpeg_create_decompress itself fails.
    jpeg_decompress_struct decoder{};
    DecodeErrors errors{};
    decoder.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JumpBack;
    errors.mgr.emit_message = NoteWarning;
    // Reached a second time through JumpBack on any fatal error. It must be set before the first
    // libjpeg call that can fail, and the result is emptied so no half-decoded picture gets out.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        *out = {};
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decoder, TRUE);
    // Scale and colour space are set after the header is read, because jpeg_read_header fills in
    // their defaults.
    decoder.scale_num = 1;
    decoder.scale_denom = denominator;
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    // The scaled size is rounded up: a width of 101 at 1/8 gives 13.
    out->width = decoder.output_width;
    out->height = decoder.output_height;
    out->rgb.resize(size_t{out->width} * out->height * 3);
    while (decoder.output_scanline < decoder.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both picks the next row and ends the
        // loop.
        JSAMPROW line = out->rgb.data() + size_t{decoder.output_scanline} * out->width * 3;
        jpeg_read_scanlines(&decoder, &line, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    out->bWarnings = errors.bWarned;
    return true;
}

DecodedJpeg DecodeReference(const Bytes& jpeg, unsigned denominator) {
    DecodedJpeg picture;
    DecodeJpeg(jpeg, &picture, denominator);
    return picture;
}

}  // namespace fixtures
