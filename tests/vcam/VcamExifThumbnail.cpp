/*
 * Splices a thumbnail into the Exif block of a JPEG held in memory. The block's TIFF data is
 * copied out, a second directory and the stripped thumbnail are appended to it, and the file is
 * rebuilt around the longer segment. Whenever a check fails, the caller gets the input bytes back
 * unchanged.
 */
#include "VcamExifThumbnail.h"

#include <cstring>

#include "VcamCard.h"
#include "simcam/SimIfdBuilder.h"

namespace vcam {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCompression = 0x0103, kXResolution = 0x011A, kYResolution = 0x011B;
constexpr uint16_t kResolutionUnit = 0x0128;
constexpr uint16_t kThumbnailOffset = 0x0201, kThumbnailLength = 0x0202;
constexpr size_t kExifHeader = 6;  // "Exif\0\0"
constexpr size_t kMaxSegment = 0xFFFF;

uint16_t Le16(const Bytes& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}
uint32_t Le32(const Bytes& bytes, size_t at) {
    return uint32_t(Le16(bytes, at)) | uint32_t(Le16(bytes, at + 2)) << 16;
}

// Where the link to the next directory after IFD0 sits in `tiff`, or 0.
size_t Ifd0LinkAt(const Bytes& tiff) {
    if (tiff.size() < 8 || tiff[0] != 'I' || tiff[1] != 'I') return 0;
    size_t ifd0 = Le32(tiff, 4);
    if (ifd0 + 2 > tiff.size()) return 0;
    // A directory is a 2-byte entry count, 12 bytes per entry, then the 4-byte link: with IFD0 at
    // 8 and 10 entries the link is at 8 + 2 + 120 = 130.
    size_t link = ifd0 + 2 + 12 * size_t(Le16(tiff, ifd0));
    return link + 4 <= tiff.size() ? link : 0;
}

}  // namespace

Bytes WithExifThumbnail(const Bytes& jpeg, const Bytes& thumbnail) {
    // The Exif block is the first segment after the start-of-image marker.
    if (jpeg.size() < 4 + kExifHeader || jpeg[2] != 0xFF || jpeg[3] != 0xE1) return jpeg;
    const size_t segment = size_t(jpeg[4]) << 8 | jpeg[5];
    // The segment length counts its own two bytes but not the marker, so the segment ends at 4 +
    // segment. The minimum of 16 covers the length field, the Exif header and the 8-byte TIFF
    // header.
    if (4 + segment > jpeg.size() || segment < 2 + kExifHeader + 8) return jpeg;
    if (std::memcmp(jpeg.data() + 6, "Exif\0\0", kExifHeader) != 0) return jpeg;
    Bytes tiff(jpeg.begin() + 6 + kExifHeader, jpeg.begin() + long(4 + segment));
    const size_t link = Ifd0LinkAt(tiff);
    // A link that is not zero means the block already has a second directory, which is left alone.
    if (link == 0 || Le32(tiff, link) != 0) return jpeg;

    // The thumbnail as a bare JPEG: its own Exif block is not repeated.
    const size_t headerPart = JpegHeaderPart(thumbnail).size();
    if (thumbnail.size() < 4 || headerPart < 2) return jpeg;
    Bytes bare = {0xFF, 0xD8};
    bare.insert(bare.end(), thumbnail.begin() + long(headerPart), thumbnail.end());

    simcam::CSimIfdBuilder ifd1;
    ifd1.AddShort(kCompression, 6);  // JPEG
    ifd1.AddRational(kXResolution, 180, 1);
    ifd1.AddRational(kYResolution, 180, 1);
    ifd1.AddShort(kResolutionUnit, 2);
    ifd1.AddLong(kThumbnailOffset, 0);  // patched once the thumbnail is placed
    ifd1.AddLong(kThumbnailLength, uint32_t(bare.size()));
    const size_t ifd1At = ifd1.AppendTo(tiff);
    simcam::PutU32(tiff, link, uint32_t(ifd1At));
    // The value field is 8 bytes into the entry, after tag, type and count. This must run before
    // the insert below, while the size of tiff is still the offset where the thumbnail will start.
    simcam::PutU32(tiff, simcam::CSimIfdBuilder::EntryOffset(tiff, ifd1At, kThumbnailOffset) + 8,
                   uint32_t(tiff.size()));
    tiff.insert(tiff.end(), bare.begin(), bare.end());

    const size_t length = 2 + kExifHeader + tiff.size();
    // The length field has only 16 bits; a longer block would be written with a truncated length.
    if (length > kMaxSegment) return jpeg;
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + long(4 + segment), jpeg.end());
    return out;
}

}  // namespace vcam
