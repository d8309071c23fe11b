#include "movie/PrepareFrame.h"

#include "movie/ReadPictureJpeg.h"

CPreparedFrame PrepareFrame(const std::string& path, uint32_t frameWidth, uint32_t frameHeight,
                            CFrameScaler& scaler) {
    CPreparedFrame prepared;
    std::vector<uint8_t> jpeg;
    if (!ReadPictureJpeg(path, &jpeg, &prepared.why)) return prepared;
    // The covering scale is chosen against the whole frame: a picture of
    // another aspect is fitted inside it, never larger.
    JpegPictureResult decoded =
        DecodeJpegPicture(jpeg.data(), jpeg.size(), frameWidth, frameHeight);
    jpeg = {};
    if (!decoded.decoded) {
        prepared.why = decoded.error.empty() ? "cannot be decoded" : decoded.error;
        return prepared;
    }
    // A frame half grey would flash in the movie: a picture cut short is
    // skipped as one that cannot be decoded.
    if (decoded.truncated) {
        prepared.why = "cut short (" + decoded.warning + ")";
        return prepared;
    }
    const CRgbPicture& picture = decoded.picture;
    const CFrameRect rect = PlaceInFrame(picture.width, picture.height, frameWidth, frameHeight);
    prepared.frame.Allocate(frameWidth, frameHeight);
    if (!scaler.Scale(picture, rect, prepared.frame, &prepared.why)) return prepared;
    prepared.histogram = CountLuma(prepared.frame);
    prepared.bUsable = true;
    return prepared;
}
