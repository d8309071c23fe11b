/*
 * Sends one picture through a sink's callbacks: WriteToSink checks and opens the sink, WriteChunks
 * feeds it and reports progress, and the sink is closed at the end. Results start at 0, so a
 * callback that is missing or leaves its result alone counts as success.
 */
#include "simcam/SimTransfer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "psdkinc/psErrorCodes.h"

namespace simcam {

namespace {

psResult Progress(pslStream* sink, uint32_t percent) {
    if (!sink->Progress) return 0;
    psResult result = 0;
    sink->Progress(sink, percent, &result);
    return result;
}

psResult CloseSink(pslStream* sink) {
    if (!sink->Close) return 0;
    psResult result = 0;
    sink->Close(sink, &result);
    return result;
}

// Writes the bytes; returns the first nonzero callback result.
psResult WriteChunks(pslStream* sink, const uint8_t* data, size_t size,
                     const SimTransferOptions& options) {
    bool during = sink->nProgressMode == psProgressMode::kDuring;
    if (during)
        if (psResult r = Progress(sink, 0)) return r;
    // A cut at or beyond the picture's size has no effect; a shorter one sends that many bytes,
    // then returns its code without the final 100.
    size_t limit = options.cut ? std::min<size_t>(size, options.cut->nBytes) : size;
    size_t sent = 0;
    while (sent < limit) {
        uint32_t chunk = uint32_t(std::min<size_t>(kTransferChunk, limit - sent));
        uint32_t written = chunk;
        psResult result = 0;
        sink->Write(sink, data + sent, &written, &result);
        if (result) return result;
        sent += chunk;
        // The product is taken in 64 bits because 16384 * 1000000 does not fit in 32.
        if (options.nBytesPerSecond > 0)
            std::this_thread::sleep_for(
                std::chrono::microseconds(uint64_t(chunk) * 1000000 / options.nBytesPerSecond));
        // 40000 bytes report 0, 40, 81 and 100: the last chunk is left to the final call, and 99
        // keeps earlier ones below 100.
        if (during && sent < size)
            if (psResult r = Progress(sink, uint32_t(uint64_t(sent) * 99 / size))) return r;
    }
    if (options.cut && limit < size) return options.cut->result;
    bool final = sink->nProgressMode != psProgressMode::kNone;
    if (final)
        if (psResult r = Progress(sink, 100)) return r;
    return 0;
}

}  // namespace

psResult WriteToSink(pslStream* sink, const uint8_t* data, size_t size,
                     const SimTransferOptions& options) {
    if (!sink) return psErr::Llsdk(psErr::INVALID_POINTER);
    if (!sink->Write) return psErr::Llsdk(psErr::INVALID_FN_POINTER);
    if (sink->Open) {
        psResult result = 0;
        sink->Open(sink, psStreamMode::kWrite, &result);
        if (result) return result;
    }
    psResult result = WriteChunks(sink, data, size, options);
    // Once opened, the sink is closed even after a failed write, and the write's error wins over
    // the close's.
    psResult closed = CloseSink(sink);
    return result ? result : closed;
}

}  // namespace simcam
