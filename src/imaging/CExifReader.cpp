/*
 * Builds 16- and 32-bit values from single bytes, so neither host byte order nor alignment
 * matters.
 */
#include "imaging/CExifReader.h"

uint16_t CExifReader::U16(uint64_t offset) const {
    const uint8_t* p = Bytes(offset, 2);
    if (m_bLittleEndian) return static_cast<uint16_t>(p[0] | p[1] << 8);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t CExifReader::U32(uint64_t offset) const {
    const uint8_t* p = Bytes(offset, 4);
    if (m_bLittleEndian) {
        // Widened before shifting, since 0x80 or more shifted left by 24 overflows a 32-bit int.
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
