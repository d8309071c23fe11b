// A read-only stream over bytes it does not own, so a picture received into
// memory can be copied to disk on another thread without that thread moving
// the receiving stream's position.
#pragma once

#include <cstdint>

#include "psdk/psCStream.h"

class CByteViewStream : public psCStream {
public:
    // The bytes must stay valid and unchanged while the stream is read.
    CByteViewStream(const uint8_t* data, uint32_t length, uint32_t timestamp);

    void Open(uint32_t mode) override;
    void Read(void* buffer, uint32_t* size) override;
    // Writing is refused with STREAM_WRITE_ERROR: the bytes are not ours.
    void Write(const void* buffer, uint32_t size) override;
    // Origins 1, 2, 3 from the start, the position and the length; a
    // position outside the bytes throws STREAM_SEEK_ERROR.
    void Seek(uint32_t origin, int32_t offset) override;
    uint32_t Tell() override { return m_nPosition; }

private:
    const uint8_t* m_pData;
    uint32_t m_nLength;
    uint32_t m_nPosition = 0;
};
