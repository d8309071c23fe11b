// Shared fixture of the simulated-camera tests: a private world with a
// private, writable machine hive; the simulator reset to a G2 on USB with
// zero timing; a hand-pumped owner window; a connection opened through the
// setup table with a callback that records every event.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psReleaseParams.h"
#include "simcam/SimCamera.h"
#include "support/CTestEnvironment.h"
#include "support/JpegFixtures.h"

namespace simtest {

// A sink with a driver stream record of its own, collecting into memory.
class CMemorySink {
public:
    explicit CMemorySink(uint16_t progressMode = psProgressMode::kNone);
    pslStream* Record() { return &m_record; }

    std::vector<uint8_t> bytes;
    std::vector<uint32_t> progress;
    std::vector<uint32_t> writeSizes;
    int nOpens = 0, nCloses = 0;
    uint32_t nOpenMode = 0;
    psResult failWriteWith = 0;  // answered from the write that passes failAfterBytes
    size_t failAfterBytes = 0;

private:
    static CMemorySink* Self(pslStream* record);
    static void Open(pslStream* self, uint32_t mode, psResult* result);
    static void Close(pslStream* self, psResult* result);
    static void Write(pslStream* self, const void* buffer, uint32_t* size, psResult* result);
    static void Progress(pslStream* self, uint32_t percent, psResult* result);

    pslStream m_record{};
};

struct RecordedEvent {
    uint32_t nCode;
    psEventData data;
    uint32_t nSize;
};

// The owner window of the tests: work waits until the test pumps it, and
// the test can wait (bounded) until the camera has posted some.
class CCountingWindow : public psCQueuedWindowHandle {
public:
    void Post(std::function<void()> fn) override;
    // True once `count` functions have been posted in all.
    bool WaitForPosts(int count);
    int Posts() const;

private:
    mutable std::mutex m_countMutex;
    std::condition_variable m_counted;
    int m_nPosts = 0;
};

class CSimCameraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a connection through the setup table; 0 or the failing code.
    psResult Connect(uint16_t portKind = psPortKind::kUsb);
    void Disconnect();
    // Connects and enters release mode, failing the test otherwise.
    void ConnectInReleaseMode();

    psResult Control(uint32_t command, uint32_t inSize = 0, const void* inData = nullptr,
                     uint32_t outSize = 0, void* outData = nullptr);
    psReleaseParams GetBlock();
    void SetBlock(const psReleaseParams& block);
    psResult Fetch(uint32_t kind, uint32_t word, CMemorySink& sink);

    // Releases and pumps the window until the release completes (event 10
    // with 29) or the camera shuts down; false if neither happens.
    bool ReleaseAndWait();
    bool PumpUntilEvent(uint32_t code, std::optional<uint32_t> word0 = std::nullopt);
    const RecordedEvent* FindEvent(uint32_t code) const;
    std::vector<uint32_t> EventCodes() const;

    // The answer the callback gives to the about-to-shut-down warning.
    psResult m_warningAnswer = psErr::DEVICE_STAY_AWAKE;

    CTestEnvironment m_env{CTestEnvironment::MachineHive::kPrivate};
    platform::CManualClock m_clock{1011960000};  // 2002-01-25 12:00 UTC
    CCountingWindow m_window;
    const psSetupApi* m_setup = nullptr;
    pslBASE_API* m_driver = nullptr;
    psHandle m_hCamera = 0;
    psPortDescrip m_port{};
    std::vector<RecordedEvent> m_events;

private:
    static psResult Callback(uint32_t code, const void* data, uint32_t size, void* context);
};

// Pictures a shot produced, decoded by libjpeg itself.
using fixtures::DecodedJpeg;
using fixtures::DecodeJpeg;

// The payload of a JPEG's first APP1 segment; empty when it has none.
std::vector<uint8_t> ExifPayload(const std::vector<uint8_t>& jpeg);

uint16_t U16(const std::vector<uint8_t>& b, size_t at);
uint32_t U32(const std::vector<uint8_t>& b, size_t at);

}  // namespace simtest
