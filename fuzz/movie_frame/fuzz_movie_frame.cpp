// Any bytes as a picture of a movie: decoded whole, as the JPEG's own YCbCr
// planes or as RGB, at the scale that covers a frame, then scaled into the
// frame by libswscale. Either decode gives a picture whose planes hold every
// row and sample they claim, or a reason; the two agree on the size; the
// frame is written whole; never a crash or a read outside the bytes.
#include <cstddef>
#include <cstdint>

#include "imaging/DecodeJpegToBitmap.h"
#include "movie/CFrameScaler.h"
#include "movie/CYuvFrame.h"
#include "movie/MovieFrameSize.h"

namespace {

constexpr uint32_t kFrameWidth = 320;
constexpr uint32_t kFrameHeight = 240;

unsigned ReadAll(const std::vector<uint8_t>& bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum;
}

void CheckPlanes(const CYcbcrPicture& picture) {
    if (picture.planes[0].width != picture.width || picture.planes[0].height != picture.height)
        __builtin_trap();
    for (const CYcbcrPicture::Plane& plane : picture.planes)
        if (plane.width == 0 || plane.height == 0 || plane.stride < plane.width ||
            plane.width > picture.width || plane.height > picture.height ||
            plane.samples.size() < size_t{plane.stride} * plane.height)
            __builtin_trap();
}

template <typename Picture>
unsigned Scale(const Picture& picture, CFrameScaler& scaler) {
    CYuvFrame frame;
    frame.Allocate(kFrameWidth, kFrameHeight);
    const CFrameRect rect = PlaceInFrame(picture.width, picture.height, kFrameWidth, kFrameHeight);
    std::string error;
    if (!scaler.Scale(picture, rect, frame, &error)) return 0;
    return ReadAll(frame.y) + ReadAll(frame.u) + ReadAll(frame.v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CJpegDecodeLimits limits;
    limits.maxPixels = 1u << 20;
    limits.maxScans = 100;
    const CJpegYcbcrResult planes = DecodeJpegYcbcr(data, size, kFrameWidth, kFrameHeight, limits);
    const CJpegPictureResult rgb = DecodeJpegPicture(data, size, kFrameWidth, kFrameHeight, limits);
    if (planes.decoded && planes.unsupported) __builtin_trap();
    if (!planes.decoded && !planes.unsupported && planes.error.empty()) __builtin_trap();
    if (!rgb.decoded && rgb.error.empty()) __builtin_trap();
    CFrameScaler scaler;
    unsigned sum = 0;
    if (planes.decoded) {
        CheckPlanes(planes.picture);
        if (rgb.decoded && (rgb.picture.width != planes.picture.width ||
                            rgb.picture.height != planes.picture.height))
            __builtin_trap();
        sum += Scale(planes.picture, scaler);
    }
    if (rgb.decoded) {
        if (rgb.picture.rgb.size() != size_t{rgb.picture.width} * rgb.picture.height * 3)
            __builtin_trap();
        sum += Scale(rgb.picture, scaler);
    }
    return static_cast<int>(sum & 0);
}
