/*
 * Lets tests drive the simulated camera through the same function tables a program uses. Connect
 * takes a port and a driver from the setup table and opens the camera with a static callback;
 * commands then go through the driver's operations, and picture data arrives in a memory sink
 * through its stream record. Work posted to the window waits until the test pumps it, so the
 * waiting methods pump and scan the recorded events. Small readers at the end take the Exif data
 * out of a finished JPEG.
 */
#include "SimTestSupport.h"

#include <cstring>

namespace simtest {

// ---- memory sink ----

CMemorySink::CMemorySink(uint16_t progressMode) {
    // The static stream functions find their sink through this pointer, so the sink must stay at
    // one address while its record is in use.
    m_record.pContext = this;
    m_record.nProgressMode = progressMode;
    m_record.nPriority = 2;
    m_record.Open = Open;
    m_record.Close = Close;
    m_record.Write = Write;
    m_record.Progress = Progress;
}

CMemorySink* CMemorySink::Self(pslStream* record) {
    return static_cast<CMemorySink*>(record->pContext);
}

void CMemorySink::Open(pslStream* self, uint32_t mode, psResult* result) {
    Self(self)->nOpens++;
    Self(self)->nOpenMode = mode & 0xFFFF;
    *result = 0;
}

void CMemorySink::Close(pslStream* self, psResult* result) {
    Self(self)->nCloses++;
    *result = 0;
}

void CMemorySink::Write(pslStream* self, const void* buffer, uint32_t* size, psResult* result) {
    CMemorySink* sink = Self(self);
    *result = 0;
    // A nonzero failWriteWith arms the failure, and the test is on the total after this write.
    // With failAfterBytes 100 and 80 bytes held, a write of 20 is taken, while one of 21 is
    // refused whole and leaves no entry in writeSizes.
    if (sink->failWriteWith && sink->bytes.size() + *size > sink->failAfterBytes) {
        *result = sink->failWriteWith;
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    sink->bytes.insert(sink->bytes.end(), bytes, bytes + *size);
    sink->writeSizes.push_back(*size);
}

void CMemorySink::Progress(pslStream* self, uint32_t percent, psResult* result) {
    Self(self)->progress.push_back(percent & 0xFFFF);
    *result = 0;
}

// ---- owner window ----

void CCountingWindow::Post(std::function<void()> fn) {
    // The work is queued before the count rises, so a thread woken by the count finds it already
    // in the queue.
    psCQueuedWindowHandle::Post(std::move(fn));
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        ++m_nPosts;
    }
    m_counted.notify_all();
}

bool CCountingWindow::WaitForPosts(int count) {
    std::unique_lock<std::mutex> lock(m_countMutex);
    // The count covers the window's whole life, so posts made before this call satisfy it too.
    // After 20 seconds without enough of them the answer is false.
    return m_counted.wait_for(lock, std::chrono::seconds(20), [&] { return m_nPosts >= count; });
}

int CCountingWindow::Posts() const {
    std::lock_guard<std::mutex> lock(m_countMutex);
    return m_nPosts;
}

// ---- connection fixture ----

void CSimCameraTest::SetUp() {
    platform::SetClock(&m_clock);
    m_setup = simcam::SetupApi();
}

void CSimCameraTest::TearDown() {
    // The connection closes while the clock is still in place. The clock pointer is cleared last
    // because m_clock is a member and dies with the fixture.
    Disconnect();
    m_window.Pump();  // let go of anything still queued
    platform::SetClock(nullptr);
}

psResult CSimCameraTest::Callback(uint32_t code, const void* data, uint32_t size, void* context) {
    auto* test = static_cast<CSimCameraTest*>(context);
    // The data starts as zeros and is filled only from a payload at least as large as psEventData;
    // for a shorter one the zeros stay, while nSize keeps the size delivered.
    RecordedEvent event{code, {}, size};
    if (data && size >= sizeof event.data) std::memcpy(&event.data, data, sizeof event.data);
    test->m_events.push_back(event);
    if (code == (psEvent::kSeverityWarning | psEvent::kAboutToShutDown))
        return test->m_warningAnswer;
    return 0;
}

psResult CSimCameraTest::Connect(uint16_t portKind) {
    if (psResult r = m_setup->GetDevicePort(portKind, 0, &m_window, &m_port, 0, 1)) return r;
    if (psResult r = m_setup->LoadDriver(0, &m_driver, psLoadMode::kDefault)) return r;
    psResult r = m_driver->pOps->Open(m_driver, &m_port, Callback, this, &m_hCamera);
    // A failed open gives the driver back here and clears the pointer, so the Disconnect in
    // TearDown returns at once instead of unloading it a second time.
    if (r) {
        m_setup->UnloadDriver(0, m_driver, psLoadMode::kDefault);
        m_driver = nullptr;
    }
    return r;
}

void CSimCameraTest::Disconnect() {
    if (!m_driver) return;
    // The camera is closed before the driver is unloaded, because Close is reached through the
    // driver's own table. A zero handle means no camera is open.
    if (m_hCamera) m_driver->pOps->Close(m_driver, m_hCamera);
    m_setup->UnloadDriver(0, m_driver, psLoadMode::kDefault);
    m_driver = nullptr;
    m_hCamera = 0;
}

void CSimCameraTest::ConnectInReleaseMode() {
    ASSERT_EQ(Connect(), 0u);
    ASSERT_EQ(Control(psCommand::kEnterReleaseMode), 0u);
}

psResult CSimCameraTest::Control(uint32_t command, uint32_t inSize, const void* inData,
                                 uint32_t outSize, void* outData) {
    return m_driver->pOps->Control(m_driver, m_hCamera, command, inSize, inData, outSize, outData);
}

psReleaseParams CSimCameraTest::GetBlock() {
    psReleaseParams block{};
    EXPECT_EQ(Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block), 0u);
    return block;
}

void CSimCameraTest::SetBlock(const psReleaseParams& block) {
    EXPECT_EQ(Control(psCommand::kSetReleaseParams, sizeof block, &block), 0u);
}

psResult CSimCameraTest::Fetch(uint32_t kind, uint32_t word, CMemorySink& sink) {
    return m_driver->pOps->GetReleaseData(m_driver, m_hCamera, kind, word, sink.Record());
}

bool CSimCameraTest::PumpUntilEvent(uint32_t code, std::optional<uint32_t> word0) {
    // The whole record is scanned, so an event that arrived before the call counts too. Clear
    // m_events first to wait for a new one.
    auto seen = [&] {
        for (const RecordedEvent& e : m_events)
            if (e.nCode == code && (!word0 || e.data.dw[0] == *word0)) return true;
        return false;
    };
    return m_window.PumpUntil(seen);
}

bool CSimCameraTest::ReleaseAndWait() {
    if (Control(psCommand::kRelease) != 0) return false;
    // A completion recorded for an earlier shot also counts, since m_events is not cleared here. A
    // shutdown gives true as well, so a test that needs the picture must look at the events.
    return m_window.PumpUntil([&] {
        for (const RecordedEvent& e : m_events)
            if ((e.nCode == psEvent::kReleaseProgress &&
                 e.data.dw[0] == psEvent::kReleaseComplete) ||
                psEvent::SeverityOf(e.nCode) == psEvent::kSeverityShutdown)
                return true;
        return false;
    });
}

const RecordedEvent* CSimCameraTest::FindEvent(uint32_t code) const {
    for (const RecordedEvent& e : m_events)
        if (e.nCode == code) return &e;
    return nullptr;
}

std::vector<uint32_t> CSimCameraTest::EventCodes() const {
    std::vector<uint32_t> codes;
    for (const RecordedEvent& e : m_events) codes.push_back(e.nCode);
    return codes;
}

// ---- pictures ----

std::vector<uint8_t> ExifPayload(const std::vector<uint8_t>& jpeg) {
    // Segments start after the two-byte start marker. A length is big-endian and counts its own
    // two bytes but not the marker: a segment at 2 with length 16 has its payload from 6 up to 20,
    // where the next marker stands.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xE1 && at + 2 + length <= jpeg.size())
            return std::vector<uint8_t>(jpeg.begin() + long(at + 4),
                                        jpeg.begin() + long(at + 2 + length));
        // Compressed picture data follows the start-of-scan segment without lengths to step by, so
        // the walk ends here.
        if (jpeg[at + 1] == 0xDA) break;
        at += 2 + length;
    }
    return {};
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    // Reads the low byte first: 0x34, 0x12 gives 0x1234. A read past the end gives 0, which a
    // caller cannot tell from a stored 0.
    return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                    uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}

}  // namespace simtest
