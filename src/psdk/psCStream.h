// The SDK's stream abstraction: flags that tell a copy how to treat the
// stream, and the operations every stream has (all do nothing by default).
// The concrete streams (psCMemStream, psCFileStream, and the camera link's
// CProgressMemStream) derive from it directly: nothing inherits a stream
// twice, and a virtual base would make every further derived class repeat
// the flags.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "psdkinc/pslStream.h"

class psCStream {
public:
    psCStream(bool asynchronous, uint16_t progressMode);
    virtual ~psCStream() = default;
    psCStream(const psCStream&) = default;
    psCStream& operator=(const psCStream&) = default;

    virtual void Open(uint32_t mode) { (void)mode; }
    virtual void Close() {}
    // Reads up to *size bytes; *size becomes the count read (0 at the end).
    virtual void Read(void* buffer, uint32_t* size) { (void)buffer, (void)size; }
    virtual void Write(const void* buffer, uint32_t size) { (void)buffer, (void)size; }
    virtual void Seek(uint32_t origin, int32_t offset) { (void)origin, (void)offset; }
    virtual uint32_t Tell() { return 0; }
    // 0..100 while copying; -1 after a failed copy.
    virtual void Progress(int percent) { (void)percent; }

    bool IsAsynchronous() const { return m_bAsynchronous; }
    uint8_t Priority() const { return m_nPriority; }
    void SetPriority(uint8_t priority) { m_nPriority = priority & 3; }
    uint16_t ProgressMode() const { return m_nProgressMode; }
    uint32_t Timestamp() const { return m_timestamp; }
    void SetTimestamp(uint32_t timestamp) { m_timestamp = timestamp; }

private:
    bool m_bAsynchronous : 1;
    uint8_t m_nPriority : 2;
    uint16_t m_nProgressMode : 2;
    uint32_t m_timestamp = 0;
};
