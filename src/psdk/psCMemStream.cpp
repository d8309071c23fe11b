#include "psdk/psCMemStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "psdk/psCException.h"

namespace {
const char* const kUnit = "Pscstrms";
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();
}  // namespace

psCMemStream::psCMemStream(uint32_t initialCapacity, uint32_t growthStep, bool asynchronous,
                           uint16_t progressMode)
    : psCStream(asynchronous, progressMode),
      m_nInitialCapacity(initialCapacity),
      m_nGrowthStep(growthStep) {}

psCMemStream::~psCMemStream() {
    std::free(m_pBuffer);
}

void psCMemStream::RequireOpen(int32_t line) const {
    if (m_pBuffer == nullptr)
        throw psCStreamException(psErr::Hlsdk(psErr::STREAM_NOT_OPEN), kUnit, line);
}

// Grows by the larger of what is missing and the growth step. realloc can
// usually extend a large block in place, so a picture arriving in many small
// writes is not copied again with each growth.
void psCMemStream::Grow(uint64_t needed, int32_t line) {
    if (needed <= m_nCapacity) return;
    const uint64_t grown = m_nCapacity + std::max<uint64_t>(needed - m_nCapacity, m_nGrowthStep);
    const uint64_t capacity = std::min(grown, kMaxSize);
    void* buffer = std::realloc(m_pBuffer, static_cast<size_t>(capacity));
    if (buffer == nullptr)
        throw psCMemException(psErr::Hlsdk(psErr::MEM_ALLOC_FAILED), kUnit, line);
    m_pBuffer = static_cast<uint8_t*>(buffer);
    m_nCapacity = static_cast<uint32_t>(capacity);
}

void psCMemStream::Open(uint32_t mode) {
    (void)mode;  // a memory stream reads and writes in every mode
    if (m_pBuffer == nullptr) {
        // One byte at least, so that an empty stream is still an open one.
        m_pBuffer = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(m_nInitialCapacity, 1)));
        if (m_pBuffer == nullptr)
            throw psCMemException(psErr::Hlsdk(psErr::MEM_ALLOC_FAILED), kUnit, __LINE__);
        m_nCapacity = m_nInitialCapacity;
        m_nLength = 0;
    }
    m_nPosition = 0;
}

void psCMemStream::Read(void* buffer, uint32_t* size) {
    RequireOpen(__LINE__);
    // After a Seek beyond the end there is nothing to read.
    const uint32_t available = m_nPosition < m_nLength ? m_nLength - m_nPosition : 0;
    const uint32_t count = std::min(*size, available);
    if (count > 0) std::memcpy(buffer, m_pBuffer + m_nPosition, count);
    m_nPosition += count;
    *size = count;
}

void psCMemStream::Write(const void* buffer, uint32_t size) {
    RequireOpen(__LINE__);
    const uint64_t end = uint64_t{m_nPosition} + size;
    if (end > kMaxSize)
        throw psCMemException(psErr::Hlsdk(psErr::MEM_ALLOC_FAILED), kUnit, __LINE__);
    Grow(end, __LINE__);
    if (m_nPosition > m_nLength) std::memset(m_pBuffer + m_nLength, 0, m_nPosition - m_nLength);
    if (size > 0) std::memcpy(m_pBuffer + m_nPosition, buffer, size);
    m_nLength = static_cast<uint32_t>(end);
    m_nPosition = m_nLength;
}

void psCMemStream::Seek(uint32_t origin, int32_t offset) {
    RequireOpen(__LINE__);
    int64_t base = 0;
    switch (origin) {
        case psSeekOrigin::kStart:
            base = 0;
            break;
        case psSeekOrigin::kCurrent:
            base = m_nPosition;
            break;
        case psSeekOrigin::kEnd:
            base = m_nLength;
            break;
        default:
            throw psCParamException(psErr::Hlsdk(psErr::STREAM_SEEK_ERROR), kUnit, __LINE__);
    }
    const int64_t position = base + offset;
    if (position < 0 || static_cast<uint64_t>(position) > kMaxSize)
        throw psCParamException(psErr::Hlsdk(psErr::STREAM_SEEK_ERROR), kUnit, __LINE__);
    Grow(static_cast<uint64_t>(position), __LINE__);
    m_nPosition = static_cast<uint32_t>(position);
}

uint32_t psCMemStream::Tell() {
    RequireOpen(__LINE__);
    return m_nPosition;
}
