/*
 * Serves reads from a borrowed block of memory through the psCStream interface. Open, Read and
 * Seek share one position, which never passes the length; Read relies on that for its subtraction.
 * Write always throws.
 */
#include "camera/CByteViewStream.h"

#include <algorithm>
#include <cstring>

#include "psdk/psCException.h"

namespace {
const char* const kUnit = "Pscstrms";
}  // namespace

CByteViewStream::CByteViewStream(const uint8_t* data, uint32_t length, uint32_t timestamp)
    : psCStream(false, psProgressMode::kNone), m_pData(data), m_nLength(length) {
    SetTimestamp(timestamp);
}

void CByteViewStream::Open(uint32_t mode) {
    (void)mode;  // only ever read
    m_nPosition = 0;
}

void CByteViewStream::Read(void* buffer, uint32_t* size) {
    // At position 8 of 10 a request for 4 bytes copies 2 and reports 2; at the end it reports 0
    // and does not throw.
    const uint32_t count = std::min(*size, m_nLength - m_nPosition);
    if (count) std::memcpy(buffer, m_pData + m_nPosition, count);
    m_nPosition += count;
    *size = count;
}

void CByteViewStream::Write(const void* buffer, uint32_t size) {
    (void)buffer, (void)size;
    throw psCStreamException(psErr::Hlsdk(psErr::STREAM_WRITE_ERROR), kUnit, __LINE__);
}

void CByteViewStream::Seek(uint32_t origin, int32_t offset) {
    const bool known = origin == psSeekOrigin::kStart || origin == psSeekOrigin::kCurrent ||
                       origin == psSeekOrigin::kEnd;
    const int64_t base = origin == psSeekOrigin::kEnd       ? m_nLength
                         : origin == psSeekOrigin::kCurrent ? m_nPosition
                                                            : 0;
    // Computed in 64 bits so that a step before the start shows as negative instead of wrapping:
    // position 5 with offset -6 gives -1 and is refused. The length itself is allowed, and a
    // refused seek leaves the position unchanged.
    const int64_t target = base + offset;
    if (!known) throw psCParamException(psErr::Hlsdk(psErr::STREAM_SEEK_ERROR), kUnit, __LINE__);
    if (target < 0 || target > m_nLength)
        throw psCParamException(psErr::Hlsdk(psErr::STREAM_SEEK_ERROR), kUnit, __LINE__);
    m_nPosition = static_cast<uint32_t>(target);
}
