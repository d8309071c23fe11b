#include "movie/PrepareFrame.h"

#include "movie/ReadPictureJpeg.h"

namespace {

// Scales `decoded` into its place in a black frame; false, with `why`, for
// a picture cut short, whose missing part would flash grey in the movie.
template <typename Decoded>
bool PlaceDecoded(const Decoded& decoded, uint32_t frameWidth, uint32_t frameHeight,
                  CFrameScaler& scaler, CPreparedFrame& prepared) {
    if (decoded.truncated) {
        prepared.why = "cut short (" + decoded.warning + ")";
        return false;
    }
    const auto& picture = decoded.picture;
    const CFrameRect rect = PlaceInFrame(picture.width, picture.height, frameWidth, frameHeight);
    // Black around a picture of another shape; one that fills the frame
    // writes every sample itself.
    const bool fills = rect.width == frameWidth && rect.height == frameHeight;
    prepared.frame.Allocate(frameWidth, frameHeight, !fills);
    return scaler.Scale(picture, rect, prepared.frame, &prepared.why);
}

}  // namespace

CPreparedFrame PrepareFrame(const std::string& path, uint32_t frameWidth, uint32_t frameHeight,
                            bool countLuma, CFrameScaler& scaler) {
    CPreparedFrame prepared;
    std::vector<uint8_t> jpeg;
    if (!ReadPictureJpeg(path, &jpeg, &prepared.why)) return prepared;
    // The camera's YCbCr planes go to the scaler as they are; only other
    // pictures (grey, CMYK) are made RGB first. The covering scale is chosen
    // against the whole frame: a picture of another aspect is fitted inside
    // it, never larger.
    const CJpegYcbcrResult planes =
        DecodeJpegYcbcr(jpeg.data(), jpeg.size(), frameWidth, frameHeight);
    bool placed = false;
    if (planes.decoded) {
        placed = PlaceDecoded(planes, frameWidth, frameHeight, scaler, prepared);
    } else if (planes.unsupported) {
        const CJpegPictureResult rgb =
            DecodeJpegPicture(jpeg.data(), jpeg.size(), frameWidth, frameHeight);
        if (rgb.decoded)
            placed = PlaceDecoded(rgb, frameWidth, frameHeight, scaler, prepared);
        else
            prepared.why = rgb.error.empty() ? "cannot be decoded" : rgb.error;
    } else {
        prepared.why = planes.error.empty() ? "cannot be decoded" : planes.error;
    }
    if (!placed) return prepared;
    if (countLuma) prepared.histogram = CountLuma(prepared.frame);
    prepared.bUsable = true;
    return prepared;
}
