// A stream over a growable buffer in memory. The buffer is allocated at the
// first Open and kept until destruction; Close keeps the data, and a reopen
// reads it again from the start.
#pragma once

#include <cstdint>

#include "psdk/psCStream.h"

class psCMemStream : public psCStream {
public:
    // `initialCapacity` bytes are allocated at the first Open; each growth
    // adds at least `growthStep` bytes.
    psCMemStream(uint32_t initialCapacity, uint32_t growthStep, bool asynchronous = false,
                 uint16_t progressMode = 1);
    ~psCMemStream() override;
    psCMemStream(const psCMemStream&) = delete;
    psCMemStream& operator=(const psCMemStream&) = delete;

    void Open(uint32_t mode) override;
    void Close() override {}
    void Read(void* buffer, uint32_t* size) override;
    // A write in the middle cuts off what followed; a write past the end
    // (after a Seek there) fills the gap with zeros.
    void Write(const void* buffer, uint32_t size) override;
    // Origins 1, 2, 3 from the start, the position and the length; another
    // origin or a position below 0 or beyond 4 GiB throws psCParamException
    // with STREAM_SEEK_ERROR.
    void Seek(uint32_t origin, int32_t offset) override;
    uint32_t Tell() override;

    // Bytes of valid data (0 before the first Open).
    uint32_t Length() const { return m_nLength; }
    // Byte 0 of the buffer (null before the first Open); valid until the
    // stream is destroyed or written again.
    const uint8_t* Data() const { return m_pBuffer; }
    uint32_t Capacity() const { return m_nCapacity; }

private:
    void RequireOpen(int32_t line) const;
    void Grow(uint64_t needed, int32_t line);

    uint8_t* m_pBuffer = nullptr;
    uint32_t m_nInitialCapacity;
    uint32_t m_nGrowthStep;
    uint32_t m_nCapacity = 0;
    uint32_t m_nPosition = 0;
    uint32_t m_nLength = 0;
};
