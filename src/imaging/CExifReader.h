// Bounds-checked reads from a block of bytes in a chosen byte order: the one
// way the Exif reader touches picture data. Offsets and counts are 64-bit and
// every bounds sum is done as "offset <= size && count <= size - offset", so
// no offset or count read from the data can wrap it.
#pragma once

#include <cstdint>

#include "imaging/ExifException.h"

class CExifReader {
public:
    CExifReader() = default;
    CExifReader(const uint8_t* data, uint64_t size, bool littleEndian = false)
        : m_pData(data), m_nSize(size), m_bLittleEndian(littleEndian) {}

    uint64_t Size() const { return m_nSize; }
    void SetLittleEndian(bool littleEndian) { m_bLittleEndian = littleEndian; }

    // The `count` bytes at `offset`; throws kExifOverrun unless all lie inside.
    const uint8_t* Bytes(uint64_t offset, uint64_t count) const {
        if (offset > m_nSize || count > m_nSize - offset) throw kExifOverrun;
        return m_pData + offset;
    }
    uint8_t U8(uint64_t offset) const { return *Bytes(offset, 1); }
    uint16_t U16(uint64_t offset) const;
    uint32_t U32(uint64_t offset) const;

private:
    const uint8_t* m_pData = nullptr;
    uint64_t m_nSize = 0;
    bool m_bLittleEndian = false;
};
