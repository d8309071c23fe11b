// Hand-built Exif blocks: IFD0, the Exif IFD and a Canon-style maker note,
// written in "II" or "MM" byte order. Entries keep the order they are added
// in; the Exif IFD pointer closes IFD0 and the maker-note pointer closes the
// Exif IFD (each only when that IFD has entries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

enum class ExifIfd { kIfd0, kExif, kMakerNote };

enum : uint16_t {
    kExifAscii = 2,
    kExifShort = 3,
    kExifLong = 4,
    kExifRational = 5,
    kExifUndefined = 7,
    kExifSRational = 10
};

class ExifBuilder {
public:
    explicit ExifBuilder(bool intel = true) : m_bIntel(intel) {}

    ExifBuilder& Ascii(ExifIfd ifd, uint16_t tag, const std::string& text);
    ExifBuilder& Rational(ExifIfd ifd, uint16_t tag, int32_t numerator, int32_t denominator,
                          uint16_t type = kExifRational);
    ExifBuilder& Short(ExifIfd ifd, uint16_t tag, uint16_t value);
    ExifBuilder& Long(ExifIfd ifd, uint16_t tag, uint32_t value);
    // A maker-note style array of 16-bit values (always stored at an offset).
    ExifBuilder& Shorts(ExifIfd ifd, uint16_t tag, const std::vector<uint16_t>& values);
    // Any entry: `data` goes in the value field when it fits, else at an offset.
    ExifBuilder& Entry(ExifIfd ifd, uint16_t tag, uint16_t type, uint32_t count,
                       const std::vector<uint8_t>& data);

    // The TIFF block: header, IFD0, Exif IFD, maker note, then the value data.
    std::vector<uint8_t> Tiff() const;
    // The APP1 payload: "Exif\0\0" + TIFF block.
    std::vector<uint8_t> App1Payload() const;
    // A whole APP1 segment: FF E1, length, payload.
    std::vector<uint8_t> App1Segment() const;

    std::vector<uint8_t> U16(uint16_t value) const;
    std::vector<uint8_t> U32(uint32_t value) const;

private:
    struct Item {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> data;
    };
    std::vector<Item>& Items(ExifIfd ifd);

    bool m_bIntel;
    std::vector<Item> m_ifd0;
    std::vector<Item> m_exif;
    std::vector<Item> m_makerNote;
};

// A minimal JPEG-like file: SOI, the given segments, EOI.
std::vector<uint8_t> PictureWithSegments(const std::vector<std::vector<uint8_t>>& segments);

}  // namespace fixtures
