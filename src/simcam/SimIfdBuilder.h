// One little-endian TIFF image file directory, built entry by entry and
// appended to a TIFF buffer with its out-of-line values behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simcam {

namespace TiffType {
constexpr uint16_t kByte = 1;
constexpr uint16_t kAscii = 2;
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
constexpr uint16_t kUndefined = 7;
constexpr uint16_t kSRational = 10;
}  // namespace TiffType

class CSimIfdBuilder {
public:
    // `fieldSize` > 0 pads or cuts the text (zero included) to that size.
    void AddAscii(uint16_t tag, const std::string& text, size_t fieldSize = 0);
    void AddShorts(uint16_t tag, const std::vector<uint16_t>& values);
    void AddShort(uint16_t tag, uint16_t value) { AddShorts(tag, {value}); }
    void AddLong(uint16_t tag, uint32_t value);
    void AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator);
    void AddSRational(uint16_t tag, int32_t numerator, int32_t denominator);
    void AddUndefined(uint16_t tag, const std::vector<uint8_t>& bytes);

    // Appends the directory (entries sorted by tag, next-IFD link 0) and its
    // values to `tiff`, word-aligned; returns the directory's offset.
    size_t AppendTo(std::vector<uint8_t>& tiff) const;

    // Offset in `tiff` of the 12-byte entry for `tag` in the directory
    // appended at `ifdOffset`, so pointers can be patched afterwards.
    static size_t EntryOffset(const std::vector<uint8_t>& tiff, size_t ifdOffset, uint16_t tag);

private:
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> data;
    };
    void Add(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> data);

    std::vector<Entry> m_entries;
};

// Little-endian writes into a byte buffer.
void PutU16(std::vector<uint8_t>& buffer, size_t at, uint16_t value);
void PutU32(std::vector<uint8_t>& buffer, size_t at, uint32_t value);
void AppendU16(std::vector<uint8_t>& buffer, uint16_t value);
void AppendU32(std::vector<uint8_t>& buffer, uint32_t value);

}  // namespace simcam
