// Decodes a received JPEG into the 640 x 480 display image and counts the
// shown pixels into a histogram.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/CDisplayImage.h"
#include "imaging/CHistogram.h"
#include "imaging/CJpegSourceWindows.h"

// What a picture may claim before any memory is set aside for it.
struct CJpegDecodeLimits {
    uint32_t maxSide = 16384;                // pixels per side, as declared
    uint64_t maxPixels = uint64_t{1} << 26;  // 64 Mpixel, as declared
    int maxScans = 500;                      // progressive scans; more is abuse
};

struct CJpegDecodeResult {
    std::unique_ptr<CDisplayImage> image;  // null when the picture could not be decoded
    std::string error;                     // why it could not, for "could not decode"
    // Set when the picture decoded but the data was damaged: a truncated
    // stream is shown with its missing part grey, and this says so.
    std::string warning;
    uint32_t pictureWidth = 0;  // as the picture declares it
    uint32_t pictureHeight = 0;
    uint32_t decodedWidth = 0;  // after the decoder's own scaling
    uint32_t decodedHeight = 0;
    int scaleDenominator = 1;
    bool decoded = false;  // the picture decoded (with its image, unless only counted)
};

// Resets `histogram`, then decodes (data, length): pictures wider than 1800
// pixels at half size, the rest at full size, always as RGB (grey and CMYK
// pictures are converted). The decoded picture is reduced to 640 x 480 by
// nearest-pixel stepping, or shown whole and centred on white along an axis
// that is shorter than the display. The histogram then holds exactly the
// pixels of the picture that are shown. On failure the image is null, the
// histogram stays empty and `error` says why; nothing is left allocated.
CJpegDecodeResult DecodeJpeg(const uint8_t* data, uint32_t length, CHistogram& histogram,
                             const CJpegDecodeLimits& limits = {});

// The same decode for callers that need only the histogram (the CLI's
// histogram command): the shown pixels are counted as they are decoded and
// no display image is held, so the result's image stays null; `decoded`
// says whether the picture decoded, and error and warning are as above.
// With `windows`, the picture's bytes the decoder has finished with are
// handed back as it goes.
CJpegDecodeResult CountJpegHistogram(const uint8_t* data, uint32_t length, CHistogram& histogram,
                                     const CJpegDecodeLimits& limits = {},
                                     const CJpegSourceWindows* windows = nullptr);

// A picture decoded whole, 3 bytes per pixel (R, G, B), rows top-down.
struct CRgbPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

struct CJpegPictureResult {
    CRgbPicture picture;  // empty when the picture could not be decoded
    std::string error;
    std::string warning;        // as for DecodeJpeg: damaged data decoded anyway
    uint32_t pictureWidth = 0;  // as the picture declares it
    uint32_t pictureHeight = 0;
    bool decoded = false;
    bool truncated = false;  // the data ended early: the rest of the rows are grey
};

// Decodes (data, length) whole, as RGB, for callers that scale it further
// themselves: at the smallest of libjpeg's scales n/8
// whose result is still at least `coverWidth` x `coverHeight` (full size
// when no smaller one is), which saves much of the decoding of a picture
// larger than its use. Only 1/8, 1/4, 1/2 and 1 are used (libjpeg-turbo's
// fast ones). The same limits and
// errors as DecodeJpeg.
CJpegPictureResult DecodeJpegPicture(const uint8_t* data, size_t length, uint32_t coverWidth,
                                     uint32_t coverHeight, const CJpegDecodeLimits& limits = {});

// A picture's planes as the JPEG stores them: full-range (JFIF) YCbCr, the
// luma `width` x `height`, each colour plane halved where the picture halves
// it (4:2:0, 4:2:2, 4:4:0 or 4:4:4). Each plane's rows are `stride` bytes
// apart, a little wider than its samples.
struct CYcbcrPicture {
    struct Plane {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t stride = 0;
        std::vector<uint8_t> samples;
    };
    uint32_t width = 0;
    uint32_t height = 0;
    Plane planes[3];
};

struct CJpegYcbcrResult {
    CYcbcrPicture picture;  // empty when the picture could not be decoded
    std::string error;
    std::string warning;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    bool decoded = false;
    // The picture holds no YCbCr in those layouts (grey, CMYK, other
    // sampling): DecodeJpegPicture serves it.
    bool unsupported = false;
    bool truncated = false;
};

// DecodeJpegPicture without the colour conversion and the colour planes'
// upsampling, for callers that want YCbCr anyway (a movie's frames): the
// planes straight from the decoder, at the same scale.
CJpegYcbcrResult DecodeJpegYcbcr(const uint8_t* data, size_t length, uint32_t coverWidth,
                                 uint32_t coverHeight, const CJpegDecodeLimits& limits = {});

// The same, for callers that need only the picture: null on failure.
std::unique_ptr<CDisplayImage> DecodeJpegToBitmap(const uint8_t* data, uint32_t length,
                                                  CHistogram& histogram);
