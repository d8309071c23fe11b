/*
 * Delivers a byte vector to a stream record by calling its function pointers in a fixed order:
 * open, chunked writes, close, then a final progress report if everything succeeded. Open, Write
 * and Close report through a result that starts at 0, and the first nonzero one is returned. They
 * are called without a null check, so a sink has to pass IsWritableSink beforehand.
 */
#include "gpcam/GpSinkWriter.h"

#include <algorithm>

#include "psdkinc/psErrorCodes.h"

namespace gpcam {

namespace {

constexpr uint32_t kChunk = 65535;

void FinalProgress(pslStream* sink, int percent) {
    // Unlike ReportProgress, this reaches sinks in every mode except kNone.
    if (sink->nProgressMode == psProgressMode::kNone || sink->Progress == nullptr) return;
    psResult ignored = 0;
    sink->Progress(sink, static_cast<uint32_t>(percent), &ignored);
}

psResult WriteChunks(pslStream* sink, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // 150000 bytes go out as 65535, 65535 and 18930. An empty vector causes no Write call,
        // though the sink is still opened and closed.
        uint32_t asked = static_cast<uint32_t>(std::min<size_t>(kChunk, bytes.size() - done));
        // The count goes in as the request and is read afterwards as what was taken. A smaller
        // count ends the transfer; the rest is not retried.
        uint32_t written = asked;
        psResult result = 0;
        sink->Write(sink, bytes.data() + done, &written, &result);
        if (result != 0) return result;
        if (written != asked) return psErr::Llsdk(psErr::STREAM_WRITE_ERROR);
        done += asked;
    }
    return 0;
}

}  // namespace

bool IsWritableSink(const pslStream* sink) {
    return sink != nullptr && sink->Open != nullptr && sink->Write != nullptr &&
           sink->Close != nullptr;
}

void ReportProgress(pslStream* sink, int percent) {
    if (sink->nProgressMode != psProgressMode::kDuring || sink->Progress == nullptr) return;
    psResult ignored = 0;
    sink->Progress(sink, static_cast<uint32_t>(percent), &ignored);
}

psResult WriteToSink(pslStream* sink, const std::vector<uint8_t>& bytes) {
    psResult result = 0;
    sink->Open(sink, psStreamMode::kWrite, &result);
    if (result != 0) return result;
    result = WriteChunks(sink, bytes);
    // Close gets its own result so that its success cannot hide an earlier write error.
    psResult closed = 0;
    sink->Close(sink, &closed);
    if (result == 0) result = closed;
    if (result == 0) FinalProgress(sink, 100);
    return result;
}

}  // namespace gpcam
