#include "simcam/SimJpegWriter.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include "psdkinc/psReleaseParams.h"

namespace simcam {

namespace {

constexpr size_t kChunk = 64 * 1024;

struct VectorDestination {
    jpeg_destination_mgr mgr;
    std::vector<uint8_t>* out;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(kChunk);
    dest->mgr.next_output_byte = dest->out->data();
    dest->mgr.free_in_buffer = kChunk;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    size_t used = dest->out->size();  // libjpeg only calls this on a full buffer
    dest->out->resize(used + kChunk);
    dest->mgr.next_output_byte = dest->out->data() + used;
    dest->mgr.free_in_buffer = kChunk;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->mgr.free_in_buffer);
}

struct ErrorManager {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void SilentMessage(j_common_ptr) {}

}  // namespace

int JpegQualityFor(uint8_t qualityCode) {
    switch (qualityCode) {
        case psQuality::kSuperfine:
            return 95;
        case psQuality::kNormal:
            return 75;
        default:
            return 88;
    }
}

// The only function that lets libjpeg jump: an error comes back here and
// becomes `false`. Nothing with a destructor lives between setjmp and the
// libjpeg calls.
bool EncodeJpeg(const SimImage& image, int quality, const std::vector<uint8_t>& exif,
                std::vector<uint8_t>* out) {
    out->clear();
    if (image.nWidth <= 0 || image.nHeight <= 0 ||
        image.rgb.size() < size_t(image.nWidth) * image.nHeight * 3 || exif.size() > 65533)
        return false;
    jpeg_compress_struct cinfo{};
    ErrorManager error{};
    VectorDestination dest{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = ErrorExit;
    error.mgr.output_message = SilentMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        out->clear();
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.mgr.init_destination = InitDestination;
    dest.mgr.empty_output_buffer = EmptyOutputBuffer;
    dest.mgr.term_destination = TermDestination;
    dest.out = out;
    cinfo.dest = &dest.mgr;
    cinfo.image_width = JDIMENSION(image.nWidth);
    cinfo.image_height = JDIMENSION(image.nHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = FALSE;  // an Exif file starts with its APP1
    jpeg_start_compress(&cinfo, TRUE);
    if (!exif.empty()) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    const size_t stride = size_t(image.nWidth) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void DamageJpegScan(std::vector<uint8_t>& jpeg) {
    // Walk the segments to the start-of-scan header.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        uint8_t marker = jpeg[at + 1];
        size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2) return;
        size_t next = at + 2 + length;
        if (marker == 0xDA) {
            at = next;
            break;
        }
        at = next;
    }
    if (at >= jpeg.size()) return;
    size_t scanEnd = jpeg.size() >= 2 ? jpeg.size() - 2 : jpeg.size();  // keep end-of-image
    if (scanEnd <= at) return;
    // Scramble a stretch a third of the way in; no 0xFF is written, so no
    // marker appears and the file's structure stays readable.
    size_t start = at + (scanEnd - at) / 3;
    size_t end = std::min(scanEnd, start + std::max<size_t>(64, (scanEnd - at) / 8));
    uint32_t state = 0x2545F491u;
    for (size_t i = start; i < end; ++i) {
        if (jpeg[i] == 0xFF || (i > 0 && jpeg[i - 1] == 0xFF)) continue;  // leave stuffing alone
        state = state * 1664525u + 1013904223u;
        uint8_t value = uint8_t(jpeg[i] ^ (state >> 24));
        jpeg[i] = value == 0xFF ? 0xFE : value;
    }
}

}  // namespace simcam
