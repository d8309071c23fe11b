/*
 * Encodes tagged values as little-endian bytes and lays them out as a TIFF directory. The typed
 * Add methods hand their bytes to Add, which only stores them; AppendTo later writes the sorted
 * entries and their values in one go. Value offsets count from the start of the buffer, so the
 * buffer must hold the TIFF from its first byte. EntryOffset then finds an entry in the written
 * bytes, where PutU32 can overwrite a field.
 */
#include "simcam/SimIfdBuilder.h"

#include <algorithm>

namespace simcam {

// Overwrites in place without growing the buffer, so `at` + 2 must not exceed its size.
void PutU16(std::vector<uint8_t>& buffer, size_t at, uint16_t value) {
    buffer[at] = uint8_t(value);
    buffer[at + 1] = uint8_t(value >> 8);
}

void PutU32(std::vector<uint8_t>& buffer, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer[at + i] = uint8_t(value >> (8 * i));
}

void AppendU16(std::vector<uint8_t>& buffer, uint16_t value) {
    buffer.push_back(uint8_t(value));
    buffer.push_back(uint8_t(value >> 8));
}

void AppendU32(std::vector<uint8_t>& buffer, uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer.push_back(uint8_t(value >> (8 * i)));
}

void CSimIfdBuilder::Add(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> data) {
    m_entries.push_back({tag, type, count, std::move(data)});
}

void CSimIfdBuilder::AddAscii(uint16_t tag, const std::string& text, size_t fieldSize) {
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    if (fieldSize > 0) {
        data.resize(fieldSize, 0);
        // Cutting may have removed the terminator: "ABCDE" in a field of 4 becomes "ABCD", and
        // this turns it into "ABC" and a zero.
        data.back() = 0;
    }
    uint32_t count = uint32_t(data.size());
    Add(tag, TiffType::kAscii, count, std::move(data));
}

void CSimIfdBuilder::AddShorts(uint16_t tag, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> data;
    for (uint16_t v : values) AppendU16(data, v);
    // The count is in values, not bytes: three shorts give count 3 and 6 bytes of data.
    Add(tag, TiffType::kShort, uint32_t(values.size()), std::move(data));
}

void CSimIfdBuilder::AddLong(uint16_t tag, uint32_t value) {
    std::vector<uint8_t> data;
    AppendU32(data, value);
    Add(tag, TiffType::kLong, 1, std::move(data));
}

void CSimIfdBuilder::AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
    std::vector<uint8_t> data;
    AppendU32(data, numerator);
    AppendU32(data, denominator);
    Add(tag, TiffType::kRational, 1, std::move(data));
}

void CSimIfdBuilder::AddSRational(uint16_t tag, int32_t numerator, int32_t denominator) {
    std::vector<uint8_t> data;
    // The cast keeps the two's-complement bits, so -1 is stored as FF FF FF FF.
    AppendU32(data, uint32_t(numerator));
    AppendU32(data, uint32_t(denominator));
    Add(tag, TiffType::kSRational, 1, std::move(data));
}

void CSimIfdBuilder::AddUndefined(uint16_t tag, const std::vector<uint8_t>& bytes) {
    Add(tag, TiffType::kUndefined, uint32_t(bytes.size()), bytes);
}

size_t CSimIfdBuilder::AppendTo(std::vector<uint8_t>& tiff) const {
    std::vector<const Entry*> sorted;
    for (const Entry& e : m_entries) sorted.push_back(&e);
    // Stable, so entries that share a tag stay in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry* a, const Entry* b) { return a->tag < b->tag; });
    if (tiff.size() % 2) tiff.push_back(0);
    size_t ifd = tiff.size();
    // Entry count (2), 12 bytes per entry, next-IFD link (4): three entries at offset 8 put the
    // first value at 50. The zero fill also supplies the link and pads short inline values.
    size_t valuesAt = ifd + 2 + 12 * sorted.size() + 4;
    tiff.resize(valuesAt, 0);
    PutU16(tiff, ifd, uint16_t(sorted.size()));
    size_t entryAt = ifd + 2;
    for (const Entry* e : sorted) {
        PutU16(tiff, entryAt, e->tag);
        PutU16(tiff, entryAt + 2, e->type);
        PutU32(tiff, entryAt + 4, e->count);
        if (e->data.size() <= 4) {
            std::copy(e->data.begin(), e->data.end(), tiff.begin() + long(entryAt + 8));
        } else {
            // An odd-sized value before this one would leave it on an odd offset.
            if (tiff.size() % 2) tiff.push_back(0);
            PutU32(tiff, entryAt + 8, uint32_t(tiff.size()));
            tiff.insert(tiff.end(), e->data.begin(), e->data.end());
        }
        entryAt += 12;
    }
    return ifd;
}

size_t CSimIfdBuilder::EntryOffset(const std::vector<uint8_t>& tiff, size_t ifdOffset,
                                   uint16_t tag) {
    uint16_t count = uint16_t(tiff[ifdOffset] | tiff[ifdOffset + 1] << 8);
    for (size_t i = 0; i < count; ++i) {
        size_t at = ifdOffset + 2 + 12 * i;
        if (uint16_t(tiff[at] | tiff[at + 1] << 8) == tag) return at;
    }
    // 0 means the tag is absent; a real entry lies at `ifdOffset` + 2 or later.
    return 0;
}

}  // namespace simcam
