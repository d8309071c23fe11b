/*
 * Builds Exif blocks in memory, in Intel or Motorola byte order, for use as test pictures. The
 * adding methods encode their values at once and store them through Entry in one list per
 * directory; Tiff later works out the offsets and writes the lists one after another. App1Payload
 * and App1Segment wrap that result, and PictureWithSegments puts finished segments into a bare
 * JPEG. Tiff works on copies, so a builder can be used several times. Entries keep the order in
 * which they were added, so a caller who needs sorted tags adds them sorted.
 */
#include "ExifBuilder.h"

namespace fixtures {

std::vector<uint8_t> ExifBuilder::U16(uint16_t value) const {
    // 0x1234 becomes 34 12 for Intel and 12 34 for Motorola.
    if (m_bIntel) return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

std::vector<uint8_t> ExifBuilder::U32(uint32_t value) const {
    std::vector<uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i) {
        // For Intel the shifts run 0, 8, 16, 24, for Motorola 24, 16, 8, 0, so the loop writes the
        // lowest or the highest byte first.
        const int shift = m_bIntel ? 8 * i : 8 * (3 - i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
    return bytes;
}

std::vector<ExifBuilder::Item>& ExifBuilder::Items(ExifIfd ifd) {
    switch (ifd) {
        case ExifIfd::kIfd0:
            return m_ifd0;
        case ExifIfd::kExif:
            return m_exif;
        case ExifIfd::kMakerNote:
            return m_makerNote;
    }
    return m_ifd0;
}

// Type, count and data are stored as given and not compared, so a caller has to keep them
// consistent. Returning the builder allows calls to be chained.
ExifBuilder& ExifBuilder::Entry(ExifIfd ifd, uint16_t tag, uint16_t type, uint32_t count,
                                const std::vector<uint8_t>& data) {
    Items(ifd).push_back(Item{tag, type, count, data});
    return *this;
}

ExifBuilder& ExifBuilder::Ascii(ExifIfd ifd, uint16_t tag, const std::string& text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    // The closing zero is part of an Exif string and is counted: "Owner" has a count of 6.
    data.push_back(0);
    return Entry(ifd, tag, kExifAscii, static_cast<uint32_t>(data.size()), data);
}

ExifBuilder& ExifBuilder::Rational(ExifIfd ifd, uint16_t tag, int32_t numerator,
                                   int32_t denominator, uint16_t type) {
    // The cast keeps the bits, so -1 is stored as FF FF FF FF; the type passed along tells a
    // reader whether to take it as signed.
    std::vector<uint8_t> data = U32(static_cast<uint32_t>(numerator));
    const std::vector<uint8_t> low = U32(static_cast<uint32_t>(denominator));
    data.insert(data.end(), low.begin(), low.end());
    return Entry(ifd, tag, type, 1, data);
}

ExifBuilder& ExifBuilder::Short(ExifIfd ifd, uint16_t tag, uint16_t value) {
    return Entry(ifd, tag, kExifShort, 1, U16(value));
}

ExifBuilder& ExifBuilder::Long(ExifIfd ifd, uint16_t tag, uint32_t value) {
    return Entry(ifd, tag, kExifLong, 1, U32(value));
}

ExifBuilder& ExifBuilder::Shorts(ExifIfd ifd, uint16_t tag, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> data;
    for (const uint16_t value : values) {
        const std::vector<uint8_t> bytes = U16(value);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    // Pad so that even a short array lives at an offset, as maker notes do.
    while (data.size() <= 4) data.push_back(0);
    // The count is the number of values, not of padded bytes: a single value fills 2 bytes, is
    // padded to 5 and still has count 1.
    return Entry(ifd, tag, kExifShort, static_cast<uint32_t>(values.size()), data);
}

std::vector<uint8_t> ExifBuilder::Tiff() const {
    std::vector<Item> ifd0 = m_ifd0;
    std::vector<Item> exif = m_exif;
    // A directory takes 2 bytes for its count, 12 for each entry and 4 for the link to the next
    // one, so three entries take 42 bytes.
    const auto ifdSize = [](size_t entries) { return 2 + 12 * entries + 4; };
    // The pointer entries go in before any size is computed, as they take room too. The maker note
    // comes first because its pointer makes the Exif list non-empty, which in turn requires the
    // pointer in the first directory.
    if (!m_makerNote.empty()) exif.push_back(Item{37500, kExifUndefined, 0, {}});
    if (!exif.empty()) ifd0.push_back(Item{34665, kExifLong, 1, {}});
    const uint32_t ifd0At = 8;
    // With three entries in the first directory, the Exif directory starts at 8 + 42 = 50.
    const uint32_t exifAt = ifd0At + static_cast<uint32_t>(ifdSize(ifd0.size()));
    const uint32_t makerAt =
        exifAt + static_cast<uint32_t>(exif.empty() ? 0 : ifdSize(exif.size()));
    const uint32_t makerSize =
        static_cast<uint32_t>(m_makerNote.empty() ? 0 : ifdSize(m_makerNote.size()));
    uint32_t dataAt = makerAt + makerSize;
    // The pointer was added last, so back() is the entry to fill in now that the address is known.
    if (!exif.empty()) ifd0.back().data = U32(exifAt);
    if (!m_makerNote.empty()) {
        exif.back().data = U32(makerAt);
        // The count covers the maker note's directory; its longer values go to the common data
        // area behind all the directories.
        exif.back().count = makerSize;
    }

    std::vector<uint8_t> tiff =
        m_bIntel ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'};
    const auto append = [&tiff](const std::vector<uint8_t>& bytes) {
        tiff.insert(tiff.end(), bytes.begin(), bytes.end());
    };
    append(U16(42));
    append(U32(ifd0At));
    std::vector<uint8_t> valueData;
    const auto writeIfd = [&](const std::vector<Item>& items, bool pointers) {
        if (items.empty()) return;
        append(U16(static_cast<uint16_t>(items.size())));
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            append(U16(item.tag));
            append(U16(item.type));
            append(U32(item.count));
            const bool pointer = pointers && i + 1 == items.size();
            if (pointer || item.data.size() <= 4) {
                std::vector<uint8_t> field = item.data;
                // Zeros are added at the end, so a short value stands in the first bytes of the
                // field in both byte orders.
                field.resize(4, 0);
                append(field);
            } else {
                // The offset counts from the start of the TIFF header and must be taken before the
                // data is added, while the size of valueData still marks where this value will
                // begin.
                append(U32(dataAt + static_cast<uint32_t>(valueData.size())));
                valueData.insert(valueData.end(), item.data.begin(), item.data.end());
            }
        }
        append(U32(0));
    };
    // The order has to match the addresses computed above: first directory, Exif, maker note, then
    // the data.
    writeIfd(ifd0, !exif.empty());
    writeIfd(exif, !m_makerNote.empty());
    writeIfd(m_makerNote, false);
    append(valueData);
    return tiff;
}

std::vector<uint8_t> ExifBuilder::App1Payload() const {
    // Offsets inside the block do not count these six bytes, as they are relative to the TIFF
    // header that follows.
    std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<uint8_t> tiff = Tiff();
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return payload;
}

std::vector<uint8_t> ExifBuilder::App1Segment() const {
    const std::vector<uint8_t> payload = App1Payload();
    // The length includes its own two bytes but not the marker, and JPEG stores it high byte first
    // whatever the Exif byte order. A payload of 300 bytes gives 302, written as 01 2E; the two
    // bytes allow a payload of at most 65533.
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> segment = {0xFF, 0xE1, static_cast<uint8_t>(length >> 8),
                                    static_cast<uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// Writes only the start marker, the segments and the end marker, with no image data, so the result
// is for reading metadata and not for decoding. The segments must bring their own markers and
// lengths.
std::vector<uint8_t> PictureWithSegments(const std::vector<std::vector<uint8_t>>& segments) {
    std::vector<uint8_t> picture = {0xFF, 0xD8};
    for (const std::vector<uint8_t>& segment : segments) {
        picture.insert(picture.end(), segment.begin(), segment.end());
    }
    picture.push_back(0xFF);
    picture.push_back(0xD9);
    return picture;
}

}  // namespace fixtures
