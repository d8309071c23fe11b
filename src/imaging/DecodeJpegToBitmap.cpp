#include "imaging/DecodeJpegToBitmap.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <optional>

#include "imaging/CDisplayComposer.h"
#include "imaging/JpegMemorySource.h"
#include "imaging/Libjpeg.h"

namespace {

// Pictures wider than this are decoded at half size by libjpeg itself.
constexpr uint32_t kFullSizeMaxWidth = 1800;

// The standard error manager with its exits redirected: a fatal error jumps
// back to the one setjmp in RunLibjpeg, and no message is ever printed.
struct DecodeErrors {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer is ours too
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
    bool truncated;  // the data ended before the picture did
};

// Progressive pictures may repeat scans without end; cap them.
struct ScanGuard {
    jpeg_progress_mgr pub;  // first, as above
    int maxScans;
};

DecodeErrors* ErrorsOf(j_common_ptr decoder) {
    return reinterpret_cast<DecodeErrors*>(decoder->err);
}

[[noreturn]] void AbandonDecode(j_common_ptr decoder) {
    DecodeErrors* errors = ErrorsOf(decoder);
    (*errors->pub.format_message)(decoder, errors->error);
    std::longjmp(errors->jump, 1);
}

// Keeps the first warning's text; trace messages are dropped.
void KeepWarning(j_common_ptr decoder, int level) {
    if (level >= 0) return;
    DecodeErrors* errors = ErrorsOf(decoder);
    if (errors->pub.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
    if (errors->pub.num_warnings == 0) (*errors->pub.format_message)(decoder, errors->warning);
    ++errors->pub.num_warnings;
}

void PrintNothing(j_common_ptr) {}

void CheckScanCount(j_common_ptr decoder) {
    const auto* guard = reinterpret_cast<const ScanGuard*>(decoder->progress);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(decoder);
    if (decompress->input_scan_number <= guard->maxScans) return;
    DecodeErrors* errors = ErrorsOf(decoder);
    std::snprintf(errors->error, sizeof(errors->error), "Too many progressive scans (more than %d)",
                  guard->maxScans);
    std::longjmp(errors->jump, 1);
}

// Adobe writes CMYK inverted (0 = full ink); everyone else plainly.
void CmykToRgb(const JSAMPLE* cmyk, uint8_t* rgb, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<uint8_t>(ink * k / 255u);
        }
    }
}

// Everything one decode needs that must outlive the jump back from an error.
struct DecodeJob {
    const uint8_t* data;
    uint32_t length;
    CJpegDecodeLimits limits;
    bool countOnly;  // the histogram alone: no display image
    const CJpegSourceWindows* windows;
    // Set for a picture decoded whole (DecodeJpegPicture): its RGB rows go
    // here, at the smallest scale that still covers the size asked for.
    CRgbPicture* picture = nullptr;
    // Or its planes as they are stored (DecodeJpegYcbcr), when it holds
    // YCbCr in a layout that can be handed on; `unsupportedOut` is set when not.
    CYcbcrPicture* ycbcr = nullptr;
    bool* unsupportedOut = nullptr;
    uint32_t coverWidth = 0;
    uint32_t coverHeight = 0;
    std::unique_ptr<uint8_t[]> buffer;
    std::optional<CDisplayComposer> composer;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    uint32_t decodedWidth = 0;
    uint32_t decodedHeight = 0;
    int scaleDenominator = 1;
    bool allRowsRead = false;
    bool truncated = false;
    char error[JMSG_LENGTH_MAX] = "";
    char warning[JMSG_LENGTH_MAX] = "";

    bool DeclaredSizeAcceptable() {
        const uint64_t pixels = uint64_t{pictureWidth} * pictureHeight;
        if (pictureWidth <= limits.maxSide && pictureHeight <= limits.maxSide &&
            pixels <= limits.maxPixels)
            return true;
        std::snprintf(error, sizeof(error), "Picture too large (%u x %u pixels)", pictureWidth,
                      pictureHeight);
        return false;
    }

    // The display image, filled row by row as the picture is decoded (or
    // the whole picture's rows).
    bool Prepare() noexcept {
        if (picture != nullptr) return PreparePicture();
        if (ycbcr != nullptr) return true;
        if (!countOnly) buffer.reset(new (std::nothrow) uint8_t[CDisplayImage::kBytes]);
        if (buffer || countOnly) {
            try {
                composer.emplace(buffer.get(), decodedWidth, decodedHeight);
                return true;
            } catch (const std::bad_alloc&) {
            }
        }
        return NotEnoughMemory();
    }

    bool PreparePicture() noexcept {
        try {
            picture->rgb.resize(size_t{decodedWidth} * decodedHeight * 3);
        } catch (const std::bad_alloc&) {
            return NotEnoughMemory();
        }
        picture->width = decodedWidth;
        picture->height = decodedHeight;
        return true;
    }

    bool NotEnoughMemory() noexcept {
        std::snprintf(error, sizeof(error), "Not enough memory for %u x %u pixels", decodedWidth,
                      decodedHeight);
        return false;
    }

    // Room for every row the raw decode writes: whole blocks across, whole
    // rows of MCUs down.
    bool PreparePlanes(const jpeg_decompress_struct& decoder) noexcept {
        const unsigned rowsPerCall =
            unsigned(decoder.max_v_samp_factor * decoder.min_DCT_scaled_size);
        const size_t calls = (decoder.output_height + rowsPerCall - 1) / rowsPerCall;
        try {
            for (int c = 0; c < 3; ++c) {
                const jpeg_component_info& component = decoder.comp_info[c];
                CYcbcrPicture::Plane& plane = ycbcr->planes[c];
                plane.width = component.downsampled_width;
                plane.height = component.downsampled_height;
                plane.stride = component.width_in_blocks * unsigned(component.DCT_scaled_size);
                plane.samples.resize(size_t{plane.stride} * calls *
                                     unsigned(component.v_samp_factor * component.DCT_scaled_size));
            }
        } catch (const std::bad_alloc&) {
            return NotEnoughMemory();
        }
        ycbcr->width = decodedWidth;
        ycbcr->height = decodedHeight;
        return true;
    }

    uint8_t* PictureRow(JDIMENSION row) const {
        return picture->rgb.data() + size_t{row} * decodedWidth * 3;
    }
};

// libjpeg's output side for a scale of n/8 (rounded up, as jdmaster.c does).
uint32_t ScaledSide(uint32_t side, unsigned eighths) {
    return static_cast<uint32_t>((uint64_t{side} * eighths + 7) / 8);
}

// The display decode halves wide pictures; a whole picture is decoded at the
// smallest of 1/8, 1/4, 1/2 and 1 whose rows still cover the size asked for,
// never enlarged: libjpeg-turbo has SIMD code for those four only, and at
// 7/8 it takes longer than at full size.
void ChooseScale(jpeg_decompress_struct& decoder, DecodeJob& job) {
    if (job.picture == nullptr && job.ycbcr == nullptr) {
        job.scaleDenominator = decoder.image_width > kFullSizeMaxWidth ? 2 : 1;
        decoder.scale_num = 1;
        decoder.scale_denom = static_cast<unsigned>(job.scaleDenominator);
        return;
    }
    unsigned eighths = 1;
    while (eighths < 8 && (ScaledSide(decoder.image_width, eighths) < job.coverWidth ||
                           ScaledSide(decoder.image_height, eighths) < job.coverHeight))
        eighths *= 2;
    decoder.scale_num = eighths;
    decoder.scale_denom = 8;
}

// Planes handed on as they are stored: three components of YCbCr, the
// colour ones at one sample per MCU, the luma at one or two each way.
bool RawPlanesFit(const jpeg_decompress_struct& decoder) {
    if (decoder.num_components != 3 || decoder.jpeg_color_space != JCS_YCbCr) return false;
    const jpeg_component_info* c = decoder.comp_info;
    return c[1].h_samp_factor == 1 && c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 &&
           c[2].v_samp_factor == 1 && c[0].h_samp_factor >= 1 && c[0].h_samp_factor <= 2 &&
           c[0].v_samp_factor >= 1 && c[0].v_samp_factor <= 2;
}

// Reads every row of the three planes, a row of MCUs at a time. The row
// pointers live in libjpeg's pool, freed with it.
void ReadRawPlanes(jpeg_decompress_struct& decoder, DecodeJob& job) {
    const JDIMENSION rowsPerCall =
        JDIMENSION(decoder.max_v_samp_factor * decoder.min_DCT_scaled_size);
    JSAMPARRAY planes[3];
    JDIMENSION planeRows[3];
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& component = decoder.comp_info[c];
        planeRows[c] = JDIMENSION(component.v_samp_factor * component.DCT_scaled_size);
        planes[c] = static_cast<JSAMPARRAY>(
            (*decoder.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                        sizeof(JSAMPROW) * planeRows[c]));
    }
    while (decoder.output_scanline < decoder.output_height) {
        const size_t call = decoder.output_scanline / rowsPerCall;
        for (int c = 0; c < 3; ++c) {
            CYcbcrPicture::Plane& plane = job.ycbcr->planes[c];
            for (JDIMENSION r = 0; r < planeRows[c]; ++r)
                planes[c][r] = plane.samples.data() + (call * planeRows[c] + r) * plane.stride;
        }
        if (jpeg_read_raw_data(&decoder, planes, rowsPerCall) != rowsPerCall)
            ERREXIT(&decoder, JERR_BAD_STATE);
    }
}

void KeepMessages(const DecodeErrors& errors, DecodeJob& job) {
    std::snprintf(job.warning, sizeof(job.warning), "%s", errors.warning);
    job.truncated = errors.truncated;
}

// The only place that talks to libjpeg, and the only setjmp: a fatal error
// anywhere in the library comes back here as `false` with job.error set.
// Nothing in this frame needs destroying, so the jump skips no destructor.
// A fatal error after every row has been read (in the trailer) leaves a
// complete picture, which is kept: the result is then `true` and job.error
// holds the message.
bool RunLibjpeg(DecodeJob& job) {
    jpeg_decompress_struct decoder;
    DecodeErrors errors{};
    ScanGuard scans{};
    decoder.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = AbandonDecode;
    errors.pub.emit_message = KeepWarning;
    errors.pub.output_message = PrintNothing;
    scans.pub.progress_monitor = CheckScanCount;
    scans.maxScans = job.limits.maxScans;

    if (setjmp(errors.jump)) {
        std::snprintf(job.error, sizeof(job.error), "%s", errors.error);
        KeepMessages(errors, job);
        jpeg_destroy_decompress(&decoder);
        return job.allRowsRead;
    }

    jpeg_create_decompress(&decoder);
    decoder.progress = &scans.pub;
    SetMemorySource(&decoder, job.data, job.length, job.windows);
    jpeg_read_header(&decoder, TRUE);
    job.pictureWidth = decoder.image_width;
    job.pictureHeight = decoder.image_height;
    if (!job.DeclaredSizeAcceptable()) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    if (job.ycbcr != nullptr) {
        if (!RawPlanesFit(decoder)) {
            if (job.unsupportedOut != nullptr) *job.unsupportedOut = true;
            jpeg_destroy_decompress(&decoder);
            return false;
        }
        decoder.raw_data_out = TRUE;
        decoder.out_color_space = JCS_YCbCr;
    }
    ChooseScale(decoder, job);
    if (job.ycbcr != nullptr) {
        jpeg_start_decompress(&decoder);
        job.decodedWidth = decoder.output_width;
        job.decodedHeight = decoder.output_height;
        if (!job.PreparePlanes(decoder)) {
            jpeg_destroy_decompress(&decoder);
            return false;
        }
        ReadRawPlanes(decoder, job);
        job.allRowsRead = true;
        jpeg_finish_decompress(&decoder);
        KeepMessages(errors, job);
        jpeg_destroy_decompress(&decoder);
        return true;
    }
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;

    jpeg_start_decompress(&decoder);
    job.decodedWidth = decoder.output_width;
    job.decodedHeight = decoder.output_height;
    if (!job.Prepare()) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    // One decoded row at a time, in libjpeg's own pool (freed with it).
    const auto pool = [&decoder](JDIMENSION bytes) {
        return (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                            bytes, 1)[0];
    };
    // libjpeg-turbo writes a row that starts on a 16-byte boundary with
    // non-temporal stores, past the cache; the composer reads every row right
    // after it is written, so the rows start one byte past a boundary and
    // arrive in the cache with ordinary stores.
    const auto cachedRow = [&pool](JDIMENSION bytes) { return pool(bytes + 16) + 1; };
    JSAMPROW rgbLine = cachedRow(decoder.output_width * 3);
    JSAMPROW cmykLine = cmyk ? cachedRow(decoder.output_width * 4) : nullptr;
    while (decoder.output_scanline < decoder.output_height) {
        const JDIMENSION row = decoder.output_scanline;
        // A whole picture takes its rows straight into its own buffer.
        JSAMPROW rgbTarget = job.picture != nullptr ? job.PictureRow(row) : rgbLine;
        JSAMPROW line = cmyk ? cmykLine : rgbTarget;
        if (jpeg_read_scanlines(&decoder, &line, 1) != 1) ERREXIT(&decoder, JERR_BAD_STATE);
        if (cmyk) CmykToRgb(line, rgbTarget, job.decodedWidth, decoder.saw_Adobe_marker);
        if (job.picture == nullptr) job.composer->AddRow(row, rgbLine);
    }
    job.allRowsRead = true;
    jpeg_finish_decompress(&decoder);
    KeepMessages(errors, job);
    jpeg_destroy_decompress(&decoder);
    return true;
}

}  // namespace

namespace {

CJpegDecodeResult Decode(const uint8_t* data, uint32_t length, CHistogram& histogram,
                         const CJpegDecodeLimits& limits, bool countOnly,
                         const CJpegSourceWindows* windows) {
    histogram.Reset();
    CJpegDecodeResult result;
    if (data == nullptr || length == 0) {
        result.error = "No picture data";
        return result;
    }
    DecodeJob job{data, length, limits, countOnly, windows};
    const bool decoded = RunLibjpeg(job);
    result.pictureWidth = job.pictureWidth;
    result.pictureHeight = job.pictureHeight;
    result.decodedWidth = job.decodedWidth;
    result.decodedHeight = job.decodedHeight;
    result.scaleDenominator = job.scaleDenominator;
    if (!decoded) {
        result.error = job.error;
        return result;
    }
    job.composer->Finish(histogram);
    if (!countOnly) result.image = std::make_unique<CDisplayImage>(std::move(job.buffer));
    result.decoded = true;
    result.warning = job.warning[0] != '\0' ? job.warning : job.error;
    return result;
}

}  // namespace

CJpegDecodeResult DecodeJpeg(const uint8_t* data, uint32_t length, CHistogram& histogram,
                             const CJpegDecodeLimits& limits) {
    return Decode(data, length, histogram, limits, false, nullptr);
}

CJpegDecodeResult CountJpegHistogram(const uint8_t* data, uint32_t length, CHistogram& histogram,
                                     const CJpegDecodeLimits& limits,
                                     const CJpegSourceWindows* windows) {
    return Decode(data, length, histogram, limits, true, windows);
}

namespace {

// A picture decoded whole into `Result::picture`, which `aim` points the
// job at (the RGB rows or the YCbCr planes).
template <typename Result, typename Aim>
Result DecodeWhole(const uint8_t* data, size_t length, uint32_t coverWidth, uint32_t coverHeight,
                   const CJpegDecodeLimits& limits, Aim aim) {
    Result result;
    if (data == nullptr || length == 0 || length > UINT32_MAX) {
        result.error = data == nullptr || length == 0 ? "No picture data" : "Picture too large";
        return result;
    }
    DecodeJob job{data, static_cast<uint32_t>(length), limits, false, nullptr};
    aim(job, result.picture);
    job.coverWidth = coverWidth;
    job.coverHeight = coverHeight;
    result.decoded = RunLibjpeg(job);
    result.pictureWidth = job.pictureWidth;
    result.pictureHeight = job.pictureHeight;
    result.truncated = job.truncated;
    if (!result.decoded) {
        result.picture = {};
        result.error = job.error;
        return result;
    }
    result.warning = job.warning[0] != '\0' ? job.warning : job.error;
    return result;
}

}  // namespace

CJpegPictureResult DecodeJpegPicture(const uint8_t* data, size_t length, uint32_t coverWidth,
                                     uint32_t coverHeight, const CJpegDecodeLimits& limits) {
    return DecodeWhole<CJpegPictureResult>(
        data, length, coverWidth, coverHeight, limits,
        [](DecodeJob& job, CRgbPicture& picture) { job.picture = &picture; });
}

CJpegYcbcrResult DecodeJpegYcbcr(const uint8_t* data, size_t length, uint32_t coverWidth,
                                 uint32_t coverHeight, const CJpegDecodeLimits& limits) {
    bool unsupported = false;
    CJpegYcbcrResult result =
        DecodeWhole<CJpegYcbcrResult>(data, length, coverWidth, coverHeight, limits,
                                      [&unsupported](DecodeJob& job, CYcbcrPicture& picture) {
                                          job.ycbcr = &picture;
                                          job.unsupportedOut = &unsupported;
                                      });
    result.unsupported = unsupported;
    return result;
}

std::unique_ptr<CDisplayImage> DecodeJpegToBitmap(const uint8_t* data, uint32_t length,
                                                  CHistogram& histogram) {
    return DecodeJpeg(data, length, histogram).image;
}
