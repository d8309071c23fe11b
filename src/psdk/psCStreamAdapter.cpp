#include "psdk/psCStreamAdapter.h"

#include "psdk/psCException.h"

namespace {

// INVALID_POINTER: a driver passed a record or size pointer that is null.
constexpr psResult kBadPointer = psErr::Hlsdk(psErr::INVALID_POINTER);

// The table a record's first field points at. A driver never calls through
// it: the adapter's creator destroys it after the driver call.
struct CAdapterTable {
    void (*pDestroy)(pslStream*);
};
const CAdapterTable kAdapterTable = {nullptr};

// Runs `work` on the record's stream and reports through `result`; this is
// the one place where a driver callback meets the stream, so no exception
// can reach the driver.
template <typename Work>
void Forward(pslStream* self, psResult* result, Work&& work) noexcept {
    const psResult code = psCallbackResult([&] {
        psCStream* stream =
            self ? reinterpret_cast<psStreamAdapterRecord*>(self->pContext)->pStream : nullptr;
        if (stream == nullptr) psCheck(kBadPointer, "Pscstrms", __LINE__);
        work(*stream);
    });
    if (result) *result = code;
}

// Modes, origins and percents travel in the low 16 bits; the percent is
// signed, so -1 after a failed copy arrives as -1.
uint32_t Low16(uint32_t value) {
    return value & 0xFFFF;
}
int Percent(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

void OpenCallback(pslStream* self, uint32_t mode, psResult* result) {
    Forward(self, result, [&](psCStream& stream) { stream.Open(Low16(mode)); });
}

void CloseCallback(pslStream* self, psResult* result) {
    Forward(self, result, [&](psCStream& stream) { stream.Close(); });
}

void ReadCallback(pslStream* self, void* buffer, uint32_t* size, psResult* result) {
    Forward(self, result, [&](psCStream& stream) {
        if (size == nullptr) psCheck(kBadPointer, "Pscstrms", __LINE__);
        stream.Read(buffer, size);
    });
}

void WriteCallback(pslStream* self, const void* buffer, uint32_t* size, psResult* result) {
    Forward(self, result, [&](psCStream& stream) {
        if (size == nullptr) psCheck(kBadPointer, "Pscstrms", __LINE__);
        stream.Write(buffer, *size);
    });
}

void SeekCallback(pslStream* self, uint32_t origin, int32_t offset, psResult* result) {
    Forward(self, result, [&](psCStream& stream) { stream.Seek(Low16(origin), offset); });
}

uint32_t TellCallback(pslStream* self, psResult* result) {
    uint32_t position = 0;
    Forward(self, result, [&](psCStream& stream) { position = stream.Tell(); });
    return position;
}

void ProgressCallback(pslStream* self, uint32_t percent, psResult* result) {
    Forward(self, result, [&](psCStream& stream) { stream.Progress(Percent(percent)); });
}

}  // namespace

psCStreamAdapter::psCStreamAdapter(psCStream& stream) : m_record{} {
    pslStream& base = m_record.base;
    base.pDestructorTable = &kAdapterTable;
    base.pContext = &m_record;
    base.bAsynchronous = stream.IsAsynchronous() ? 1 : 0;
    base.nPriority = stream.Priority();
    base.nProgressMode = stream.ProgressMode();
    base.Open = OpenCallback;
    base.Close = CloseCallback;
    base.Read = ReadCallback;
    base.Write = WriteCallback;
    base.Seek = SeekCallback;
    base.Tell = TellCallback;
    base.Progress = ProgressCallback;
    m_record.pStream = &stream;
}

const void* psCStreamAdapter::DestructorTable() {
    return &kAdapterTable;
}
