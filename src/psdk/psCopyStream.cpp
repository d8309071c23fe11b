#include "psdk/psCopyStream.h"

#include <system_error>
#include <thread>
#include <vector>

#include "psdk/psCException.h"

namespace {

constexpr uint32_t kChunk = 65535;
// 99 percent in 16.16 fixed point, shared out over the chunks.
constexpr uint32_t kNinetyNinePercent = 0x630000;

struct CCopyRecord {
    psCStream* pSource;
    psCStream* pDestination;
};

void CloseQuietly(psCStream& stream) noexcept {
    try {
        stream.Close();
    } catch (...) {
        // The copy's own failure is the one reported.
    }
}

// Size of the source, measured from the end and restored.
uint32_t MeasureSize(psCStream& source) {
    const uint32_t position = source.Tell();
    source.Seek(psSeekOrigin::kEnd, 0);
    const uint32_t size = source.Tell();
    source.Seek(psSeekOrigin::kStart, static_cast<int32_t>(position));
    return size;
}

void CopyBytes(psCStream& source, psCStream& destination) {
    uint32_t increment = 0;
    if (destination.ProgressMode() == psProgressMode::kDuring) {
        destination.Progress(0);
        const uint32_t steps = MeasureSize(source) / kChunk;
        increment = steps ? kNinetyNinePercent / (steps + 1) : 0;
    }
    std::vector<uint8_t> buffer(kChunk);
    uint32_t accumulated = 0;
    uint32_t count = 0;
    do {
        count = kChunk;
        source.Read(buffer.data(), &count);
        destination.Write(buffer.data(), count);
        accumulated += increment;
        if (increment) destination.Progress(static_cast<int>(accumulated >> 16));
    } while (count == kChunk);
}

// Opens both, copies, closes both, the destination first. On success a
// failing Close is the copy's failure: the file may not hold the data.
void CopyAll(psCStream& source, psCStream& destination) {
    source.Open(psStreamMode::kRead);
    try {
        destination.Open(psStreamMode::kWrite);
    } catch (...) {
        CloseQuietly(source);
        throw;
    }
    try {
        CopyBytes(source, destination);
    } catch (...) {
        CloseQuietly(destination);
        CloseQuietly(source);
        throw;
    }
    try {
        destination.Close();
    } catch (...) {
        CloseQuietly(source);
        throw;
    }
    source.Close();
}

psResult CopyBody(psCStream& source, psCStream& destination) {
    const psResult result = psCallbackResult([&] { CopyAll(source, destination); });
    if (destination.ProgressMode() != psProgressMode::kNone) {
        try {
            destination.Progress(result == 0 ? 100 : -1);
        } catch (...) {
            // A progress display that fails changes nothing about the copy.
        }
    }
    return result;
}

// The body of an asynchronous copy. Linux threads of one process share one
// scheduling policy, and raising a thread above normal needs privileges the
// program does not have, so the destination's priority is not applied here.
void CopyOnThread(CCopyRecord* record) {
    CopyBody(*record->pSource, *record->pDestination);
    delete record;
}

}  // namespace

void psCopyStream(psCStream& source, psCStream& destination) {
    destination.SetTimestamp(source.Timestamp());
    psResult result = 0;
    if (destination.IsAsynchronous()) {
        auto* record = new CCopyRecord{&source, &destination};
        try {
            std::thread(CopyOnThread, record).detach();
        } catch (const std::system_error&) {
            delete record;
            result = psErr::Hlsdk(psErr::STREAM_THREAD_ERROR);
        }
    } else {
        result = CopyBody(source, destination);
    }
    psCheck(result, nullptr, 0);
}
