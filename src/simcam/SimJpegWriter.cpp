#include "simcam/SimJpegWriter.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "psdkinc/psReleaseParams.h"

namespace simcam {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr size_t kNoSegment = static_cast<size_t>(-1);
constexpr uint8_t kStartOfScan = 0xDA;

// Start-of-frame markers: 0xC0 to 0xCF but the tables (C4, CC) and the
// reserved C8.
bool IsFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Offset of the first segment (its 0xFF) whose marker `wanted` accepts,
// walking the segments after start-of-image; kNoSegment when the walk ends
// first.
template <typename Wanted>
size_t FindSegment(const std::vector<uint8_t>& jpeg, Wanted wanted) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2) return kNoSegment;
        if (wanted(marker)) return at;
        at += 2 + length;
    }
    return kNoSegment;
}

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
    const size_t scanHeader =
        FindSegment(jpeg, [](uint8_t marker) { return marker == kStartOfScan; });
    if (scanHeader == kNoSegment) return;
    // The entropy-coded data follows the start-of-scan header.
    const size_t at = scanHeader + 2 + (size_t(jpeg[scanHeader + 2]) << 8 | jpeg[scanHeader + 3]);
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

void BlankJpegFrameSize(std::vector<uint8_t>& jpeg) {
    const size_t frame = FindSegment(jpeg, IsFrameHeader);
    // FF Cn, length (2), precision (1), height (2), width (2).
    if (frame == kNoSegment || frame + 9 > jpeg.size()) return;
    std::fill(jpeg.begin() + std::ptrdiff_t(frame + 5), jpeg.begin() + std::ptrdiff_t(frame + 9),
              uint8_t{0});
}

}  // namespace simcam
