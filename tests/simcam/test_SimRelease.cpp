// A whole release at the driver boundary: the events and their order, the
// pictures fetched through a stream record of the test's own, the transfer's
// callbacks and progress, cancellation by Close, power-off and the faults.
#include <cstring>

#include "SimTestSupport.h"
#include "imaging/CExifAttributes.h"
#include "imaging/RawHeap.h"
#include "simcam/SimCrwWriter.h"
#include "simcam/SimMakerNote.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimTransfer.h"

using namespace simtest;
using psErr::Llsdk;

namespace {

constexpr uint32_t kReleasing = psEvent::kReleaseProgress;  // word 0 tells which
// Severity and number together make the code the callback receives, and the tests compare whole
// codes, so the severity must be part of what they look for.
constexpr uint32_t kWarning = psEvent::kSeverityWarning | psEvent::kAboutToShutDown;

// Adds to the fixture a lookup for announcements, an exact event count and setters for the
// simulator's delays. The usual course of a test is to connect, release, pump until completion,
// take a picture handle from word 0 of its announcement and fetch the picture with it.
class SimReleaseTest : public CSimCameraTest {
protected:
    // Records a failure but does not end the test when the event is missing, and then returns an
    // empty record so that callers can read its words without a check. The result is a reference,
    // so take out the handle before clearing m_events.
    const RecordedEvent& Announcement(uint32_t code) {
        const RecordedEvent* e = FindEvent(code);
        EXPECT_NE(e, nullptr) << "no event " << code;
        static const RecordedEvent none{};
        return e ? *e : none;
    }
    void SetTiming(uint32_t lagMs, uint32_t processingMs) {
        // Reads the present settings and changes only the two delays, so the model, the port and
        // the rest stay as the test left them.
        simcam::SimConfig config = simcam::GetConfig();
        config.nShutterLagMs = lagMs;
        config.nProcessingMs = processingMs;
        simcam::SetConfig(config);
    }
    void SetPowerOff(uint32_t idleMs) {
        simcam::SimConfig config = simcam::GetConfig();
        config.nAutoPowerOffMs = idleMs;
        simcam::SetConfig(config);
    }
    int CountEvents(uint32_t code) const {
        int n = 0;
        // Counts exact matches of the whole code; each comparison adds 0 or 1.
        for (const RecordedEvent& e : m_events) n += e.nCode == code;
        return n;
    }
};

TEST_F(SimReleaseTest, ReleaseAnnouncesThumbnailAndFullViewBetweenTheProgressEvents) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    // Exactly four events, so a duplicated or additional announcement fails as surely as a missing
    // one.
    ASSERT_EQ(m_events.size(), 4u);
    EXPECT_EQ(m_events[0].nCode, kReleasing);
    EXPECT_EQ(m_events[0].data.dw[0], psEvent::kReleaseStarting);
    EXPECT_EQ(m_events[1].nCode, psEvent::kThumbnailOnRelease);
    EXPECT_EQ(m_events[2].nCode, psEvent::kFullViewOnRelease);
    EXPECT_EQ(m_events[3].nCode, kReleasing);
    EXPECT_EQ(m_events[3].data.dw[0], psEvent::kReleaseComplete);
    for (const RecordedEvent& e : m_events) EXPECT_EQ(e.nSize, sizeof(psEventData));
    // Word 0 of an announcement is the handle to fetch the picture by, so the two must differ. The
    // low byte of word 1 tells a raw full view from a JPEG one.
    EXPECT_NE(m_events[1].data.dw[0], m_events[2].data.dw[0]);
    EXPECT_NE(m_events[2].data.dw[1] & 0xFF, psEvent::kFullViewRaw);
}

// Goes through the program's own Exif reader, so the tests check what that reader makes of the
// simulated pictures. It throws ExifException on a damaged block, which the damage test relies on.
std::string Attributes(const std::vector<uint8_t>& jpeg) {
    return CExifAttributes(jpeg.data(), uint32_t(jpeg.size())).GetAttributeText();
}

// Wraps both text and line in line breaks so that only a whole line matches, including the first
// and the last. "ISO: 400" is not found in "ISO: 4000".
bool HasLine(const std::string& text, const std::string& line) {
    return ("\r\n" + text + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST_F(SimReleaseTest, JpegShotDeliversDecodableThumbnailAndFullViewWithOneExifBlock) {
    ConnectInReleaseMode();
    // Starts from the camera's current block and changes three fields, so the rest of what is sent
    // back are values the camera itself gave.
    psReleaseParams block = GetBlock();
    block.nWhiteBalance = psWhiteBalance::kFluorescent;
    block.nIso = kIsoCodes[3];
    block.nJpegQuality = psQuality::kNormal;
    SetBlock(block);
    ASSERT_TRUE(ReleaseAndWait());
    CMemorySink thumb, full;
    // Kind 1 fetches the thumbnail and kind 2 the full view; each takes the handle from its own
    // announcement.
    ASSERT_EQ(Fetch(1, Announcement(psEvent::kThumbnailOnRelease).data.dw[0], thumb), 0u);
    ASSERT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], full), 0u);
    DecodedJpeg t, f;
    ASSERT_TRUE(DecodeJpeg(thumb.bytes, &t));
    ASSERT_TRUE(DecodeJpeg(full.bytes, &f));
    EXPECT_EQ(t.width, 160u);
    EXPECT_EQ(t.height, 120u);
    EXPECT_EQ(f.width, 2272u);
    EXPECT_EQ(f.height, 1704u);
    EXPECT_FALSE(f.bWarnings);
    std::vector<uint8_t> exif = ExifPayload(full.bytes);
    ASSERT_GT(exif.size(), 8u);
    // Compared as eight raw bytes, because the signature contains two zeros at which a string
    // comparison would stop. The "II" after them begins the TIFF data and marks it as
    // little-endian.
    EXPECT_EQ(std::memcmp(exif.data(), "Exif\0\0II", 8), 0);
    EXPECT_EQ(ExifPayload(thumb.bytes), exif) << "the thumbnail carries the same Exif";
    // Word 2 of the announcement promises the size in bytes, and the transfer must deliver exactly
    // that many.
    EXPECT_EQ(Announcement(psEvent::kFullViewOnRelease).data.dw[2], full.bytes.size());
    std::string text = Attributes(full.bytes);
    EXPECT_TRUE(HasLine(text, "White balance: Fluorescent")) << text;
    EXPECT_TRUE(HasLine(text, "ISO: 400")) << text;
    EXPECT_TRUE(HasLine(text, "Image quality: Normal")) << text;
    EXPECT_TRUE(HasLine(text, "Image size: 2272 x 1704")) << text;
    // The date can be predicted because the fixture's clock is set by hand and does not advance
    // during the shot.
    EXPECT_TRUE(HasLine(text, "Date/Time: " + simcam::ExifDateTime(m_clock.Now()))) << text;
}

TEST_F(SimReleaseTest, SizeCodesGiveEachModelsPictureSizes) {
    for (const simcam::SimModel& model : simcam::Models()) {
        // Models without remote release cannot enter the mode this test needs.
        if (!(model.dwCapabilities & psCapability::kRemoteRelease)) continue;
        // The model's default configuration replaces the whole one, the delays included, so the
        // test timing has to be set after it. Both come before connecting, and the connection is
        // closed before the next model is chosen.
        simcam::SetConfig(simcam::DefaultConfigFor(model.strName));
        simcam::SetTimingForTests();
        ConnectInReleaseMode();
        for (uint8_t size = 0; size < 3; ++size) {
            psReleaseParams block = GetBlock();
            block.nImageSize = size;
            SetBlock(block);
            // Without this the events of the previous size would still be recorded, and the lookup
            // below could return an older picture's handle.
            m_events.clear();
            ASSERT_TRUE(ReleaseAndWait());
            CMemorySink full;
            ASSERT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], full), 0u);
            DecodedJpeg f;
            ASSERT_TRUE(DecodeJpeg(full.bytes, &f));
            EXPECT_EQ(f.width, uint32_t(model.sizes[size].nWidth))
                << model.strName << " size " << int(size);
            EXPECT_EQ(f.height, uint32_t(model.sizes[size].nHeight))
                << model.strName << " size " << int(size);
        }
        Disconnect();
    }
}

TEST_F(SimReleaseTest, RawShotDeliversACiffHeapWithTheFullSizeJpegAndSensorData) {
    ConnectInReleaseMode();
    psReleaseParams block = GetBlock();
    block.nImageSize = psImageSize::kLarge;
    // A raw shot is asked for in two fields, the quality and the image format, and the test sets
    // both.
    block.nJpegQuality = psQuality::kRaw;
    block.nImageFormat = psImageFormat::kRaw;
    SetBlock(block);
    ASSERT_TRUE(ReleaseAndWait());
    const RecordedEvent& fullEvent = Announcement(psEvent::kFullViewOnRelease);
    EXPECT_EQ(fullEvent.data.dw[1] & 0xFF, psEvent::kFullViewRaw);
    CMemorySink raw;
    ASSERT_EQ(Fetch(2, fullEvent.data.dw[0], raw), 0u);
    const std::vector<uint8_t>& crw = raw.bytes;
    // 0x300000 is 3145728 bytes; the sensor data alone takes 4839360, so a file with only the
    // embedded JPEG would not be expected to reach it.
    ASSERT_GT(crw.size(), 0x300000u);
    EXPECT_EQ(std::memcmp(crw.data(), "II", 2), 0);
    // The header has the byte order at offset 0, its own length as a 32-bit number at offset 2 and
    // the signature at offset 6.
    EXPECT_EQ(U32(crw, 2), simcam::kCiffHeaderLength);
    EXPECT_EQ(std::memcmp(crw.data() + 6, "HEAPCCDR", 8), 0);

    std::vector<CRawHeapEntry> entries = ScanRawHeap(crw.data(), crw.size());
    // These point into entries, so the vector must stay unchanged while they are in use.
    const CRawHeapEntry* jpeg = nullptr;
    const CRawHeapEntry* sensor = nullptr;
    for (const CRawHeapEntry& e : entries) {
        if (e.tag == simcam::CiffTag::kJpgFromRaw) jpeg = &e;
        if (e.tag == simcam::CiffTag::kRawData) sensor = &e;
    }
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(sensor, nullptr);
    DecodedJpeg embedded;
    // The entry's position is counted from the start of the file, so the embedded picture can be
    // cut out directly and decoded as a JPEG on its own.
    ASSERT_TRUE(DecodeJpeg(std::vector<uint8_t>(crw.begin() + long(jpeg->position),
                                                crw.begin() + long(jpeg->position + jpeg->size)),
                           &embedded));
    EXPECT_EQ(embedded.width, 2272u);
    EXPECT_EQ(embedded.height, 1704u);
    // 2272 x 1704 = 3871488 pixels at 10 bits make 38714880 bits, or 4839360 bytes, with no
    // padding.
    EXPECT_EQ(sensor->size, 2272u * 1704 * 10 / 8) << "10-bit packed sensor data";

    CMemorySink thumb;
    // A raw shot still comes with a JPEG thumbnail, and its Exif block names the raw quality.
    ASSERT_EQ(Fetch(1, Announcement(psEvent::kThumbnailOnRelease).data.dw[0], thumb), 0u);
    DecodedJpeg t;
    ASSERT_TRUE(DecodeJpeg(thumb.bytes, &t));
    EXPECT_EQ(t.width, 160u);
    EXPECT_TRUE(HasLine(Attributes(thumb.bytes), "Image quality: CCD Raw"));
}

// One progress mode with what the sink should then see: reports along the way, and a closing
// report of 100.
struct ProgressCase {
    uint16_t nMode;
    bool bDuring;
    bool bFinal;
};

TEST_F(SimReleaseTest, TransferOpensWritesInChunksAndReportsProgressAsTheSinkAsks) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    uint32_t handle = Announcement(psEvent::kFullViewOnRelease).data.dw[0];
    // Mode 3 gets both kinds of report, 0 and 2 only the closing one, and 1 none. All four cases
    // fetch the same handle, which also shows that fetching a picture does not use it up.
    const ProgressCase cases[] = {
        {3, true, true}, {0, false, true}, {2, false, true}, {1, false, false}};
    for (const ProgressCase& c : cases) {
        CMemorySink sink(c.nMode);
        ASSERT_EQ(Fetch(2, handle, sink), 0u);
        EXPECT_EQ(sink.nOpens, 1);
        EXPECT_EQ(sink.nOpenMode, psStreamMode::kWrite);
        EXPECT_EQ(sink.nCloses, 1);
        // Several chunks are needed for the checks to mean anything; with a single write there
        // would be no progress to report in between.
        ASSERT_GT(sink.writeSizes.size(), 1u) << "written in more than one chunk";
        for (uint32_t size : sink.writeSizes) EXPECT_LE(size, simcam::kTransferChunk);
        if (!c.bFinal) {
            EXPECT_TRUE(sink.progress.empty()) << "mode " << c.nMode;
            continue;
        }
        ASSERT_FALSE(sink.progress.empty()) << "mode " << c.nMode;
        EXPECT_EQ(sink.progress.back(), 100u) << "mode " << c.nMode;
        if (!c.bDuring) {
            // Exactly one report, the 100 checked above.
            EXPECT_EQ(sink.progress.size(), 1u) << "mode " << c.nMode;
            continue;
        }
        // Reports run from 0 to 100 and may repeat a value but never go back.
        EXPECT_EQ(sink.progress.front(), 0u);
        EXPECT_GT(sink.progress.size(), 3u);
        for (size_t i = 1; i < sink.progress.size(); ++i)
            EXPECT_GE(sink.progress[i], sink.progress[i - 1]);
    }
}

TEST_F(SimReleaseTest, ASinkFailureEndsTheTransferWithItsCodeAndClosesTheSink) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    CMemorySink sink;
    sink.failWriteWith = psErr::Hlsdk(psErr::STREAM_WRITE_ERROR);
    // The sink refuses the write that would take it past 40000 bytes, so the transfer fails part
    // way, after some chunks have been accepted.
    sink.failAfterBytes = 40000;
    EXPECT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], sink),
              psErr::Hlsdk(psErr::STREAM_WRITE_ERROR));
    EXPECT_LE(sink.bytes.size(), 40000u);
    // The sink is closed once even though the transfer failed; a real sink would otherwise keep
    // its file open.
    EXPECT_EQ(sink.nCloses, 1);
}

TEST_F(SimReleaseTest, UnknownStaleAndMismatchedPictureHandlesAreRefused) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    uint32_t thumb = Announcement(psEvent::kThumbnailOnRelease).data.dw[0];
    CMemorySink sink;
    // Two different refusals. A known handle with the wrong kind, or with kind 3, which does not
    // exist, is a bad parameter; a number that was never handed out is a bad handle.
    EXPECT_EQ(Fetch(2, thumb, sink), Llsdk(psErr::INVALID_PARAMETER));
    EXPECT_EQ(Fetch(3, thumb, sink), Llsdk(psErr::INVALID_PARAMETER));
    EXPECT_EQ(Fetch(1, thumb + 1000, sink), Llsdk(psErr::INVALID_HANDLE));
    // Calls the driver's table directly, because Fetch takes a sink by reference and so cannot
    // pass a null stream.
    EXPECT_EQ(m_driver->pOps->GetReleaseData(m_driver, m_hCamera, 1, thumb, nullptr),
              Llsdk(psErr::INVALID_POINTER));
    // A handle of an earlier connection means nothing to the next one.
    Disconnect();
    m_events.clear();
    ConnectInReleaseMode();
    EXPECT_EQ(Fetch(1, thumb, sink), Llsdk(psErr::INVALID_HANDLE));
    // The same sink was offered to each refused fetch, so one check shows that none of them wrote
    // to it.
    EXPECT_TRUE(sink.bytes.empty());
}

TEST_F(SimReleaseTest, PicturesOfTheLastTwoReleasesStayFetchable) {
    ConnectInReleaseMode();
    std::vector<uint32_t> thumbs;
    for (int shot = 0; shot < 3; ++shot) {
        m_events.clear();
        ASSERT_TRUE(ReleaseAndWait());
        thumbs.push_back(Announcement(psEvent::kThumbnailOnRelease).data.dw[0]);
    }
    CMemorySink first, second, third;
    // The third release pushes out the first one's pictures, while those of the second and third
    // remain.
    EXPECT_EQ(Fetch(1, thumbs[0], first), Llsdk(psErr::INVALID_HANDLE));
    EXPECT_EQ(Fetch(1, thumbs[1], second), 0u);
    EXPECT_EQ(Fetch(1, thumbs[2], third), 0u);
}

TEST_F(SimReleaseTest, TransferModeOneAnnouncesOnlyTheThumbnail) {
    ConnectInReleaseMode();
    psTransferMode mode{1, 0, 0};
    ASSERT_EQ(Control(psCommand::kSetTransferMode, 4, &mode), 0u);
    // The release still runs to its completion event; only the full view's announcement is left
    // out.
    ASSERT_TRUE(ReleaseAndWait());
    EXPECT_EQ(EventCodes(),
              (std::vector<uint32_t>{kReleasing, psEvent::kThumbnailOnRelease, kReleasing}));
}

TEST_F(SimReleaseTest, ASecondReleaseWhileTheFirstIsUnderWayIsBusy) {
    ConnectInReleaseMode();
    // A minute of processing keeps the first release under way for the rest of the test, so the
    // busy answer does not depend on timing.
    SetTiming(0, 60000);
    ASSERT_EQ(Control(psCommand::kRelease), 0u);
    ASSERT_TRUE(PumpUntilEvent(kReleasing, psEvent::kReleaseStarting));
    EXPECT_EQ(Control(psCommand::kRelease), Llsdk(psErr::DEVICE_BUSY));
    // Closing does not wait for the modelled processing time.
    Disconnect();
    // Runs whatever is still queued after the close, so a late announcement would be caught by the
    // count.
    m_window.Pump();
    EXPECT_EQ(CountEvents(psEvent::kFullViewOnRelease), 0);
}

TEST_F(SimReleaseTest, ModelledDelaysStillDeliverTheWholeRelease) {
    ConnectInReleaseMode();
    SetTiming(20, 30);
    ASSERT_TRUE(ReleaseAndWait());
    EXPECT_EQ(m_events.size(), 4u);
}

// Posting and delivery are separate steps: the camera queues functions on the owner window and
// they run only when the test pumps it. Closing in between must keep the queued ones from calling
// the callback.
TEST_F(SimReleaseTest, CloseCancelsEventsPostedButNotYetDelivered) {
    ConnectInReleaseMode();
    ASSERT_EQ(Control(psCommand::kRelease), 0u);
    int before = m_window.Posts();
    ASSERT_TRUE(m_window.WaitForPosts(before + 4)) << "the camera posted the whole release";
    ASSERT_EQ(m_window.Pump() > 0, true);
    // Everything was posted; now a second release, closed before the window runs it.
    m_events.clear();
    ASSERT_EQ(Control(psCommand::kRelease), 0u);
    ASSERT_TRUE(m_window.WaitForPosts(m_window.Posts() + 4));
    Disconnect();
    // Pump must find something to run, otherwise the empty event list would prove nothing.
    EXPECT_GT(m_window.Pump(), 0);
    EXPECT_TRUE(m_events.empty()) << "an event reached the callback after Close";
}

TEST_F(SimReleaseTest, AnAnsweredPowerOffWarningKeepsTheCameraAwakeAndTheTimerRestarts) {
    ConnectInReleaseMode();
    m_warningAnswer = psErr::DEVICE_STAY_AWAKE;
    SetPowerOff(20);
    // A second warning can come only if the timer was started again after the first answer.
    ASSERT_TRUE(m_window.PumpUntil([&] { return CountEvents(kWarning) >= 2; }))
        << "the idle timer starts again after a stay-awake answer";
    EXPECT_EQ(CountEvents(psEvent::kSeverityShutdown | psEvent::kCameraShutDown), 0);
    // Stops the idle timer before the final check, so that no further power-off is due while the
    // command runs. The command's success shows that the camera is still alive.
    SetPowerOff(0);
    m_window.Pump();
    uint32_t word = 0;
    EXPECT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &word), 0u);
}

TEST_F(SimReleaseTest, AnUnansweredPowerOffWarningShutsTheCameraDown) {
    ConnectInReleaseMode();
    // Zero, the usual success code, does not count as a request to stay awake.
    m_warningAnswer = 0;
    SetPowerOff(20);
    ASSERT_TRUE(PumpUntilEvent(psEvent::kSeverityShutdown | psEvent::kCameraShutDown));
    // The whole list is compared: one warning, then the shutdown, and nothing else.
    EXPECT_EQ(EventCodes(), (std::vector<uint32_t>{
                                kWarning, psEvent::kSeverityShutdown | psEvent::kCameraShutDown}));
    uint32_t word = 0;
    EXPECT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &word),
              Llsdk(psErr::COMM_DISCONNECTED));
}

TEST_F(SimReleaseTest, TheRaisedWarningGoesThroughTheSameDecision) {
    // Only the stay-awake code saves the camera. Zero and an unrelated error from the callback
    // both lead to shutdown.
    struct {
        psResult answer;
        bool bStaysAwake;
    } cases[] = {{psErr::DEVICE_STAY_AWAKE, true},
                 {0, false},
                 {psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION), false}};
    for (const auto& c : cases) {
        // Each case needs a connection of its own, since a shutdown leaves the previous one
        // unusable.
        ConnectInReleaseMode();
        m_events.clear();
        m_warningAnswer = c.answer;
        ASSERT_EQ(simcam::Faults().RaiseEvent(kWarning), 1);
        // The callback gives its answer while the window is pumped, so the camera's state may be
        // checked only afterwards.
        m_window.Pump();
        uint32_t word = 0;
        EXPECT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &word) == 0, c.bStaysAwake)
            << "answer " << c.answer;
        EXPECT_EQ(CountEvents(psEvent::kSeverityShutdown | psEvent::kCameraShutDown),
                  c.bStaysAwake ? 0 : 1);
        Disconnect();
    }
}

TEST_F(SimReleaseTest, EachShutdownClassEventReachesTheCallbackAndKillsTheCamera) {
    for (uint32_t number : {2u, 3u, 4u, 5u, 13u}) {
        ConnectInReleaseMode();
        m_events.clear();
        uint32_t code = psEvent::kSeverityShutdown | number;
        ASSERT_EQ(simcam::Faults().RaiseEvent(code), 1);
        // Checked before the window is pumped: the camera is dead from the moment the event is
        // raised, not from when the callback hears of it.
        EXPECT_EQ(Control(psCommand::kRelease), Llsdk(psErr::COMM_DISCONNECTED)) << number;
        m_window.Pump();
        // The callback gets this one event, so the refused release above has announced nothing.
        EXPECT_EQ(EventCodes(), std::vector<uint32_t>{code}) << number;
        Disconnect();
    }
}

TEST_F(SimReleaseTest, DyingDuringProcessingDeliversNoPictures) {
    ConnectInReleaseMode();
    SetTiming(0, 60000);
    ASSERT_EQ(Control(psCommand::kRelease), 0u);
    ASSERT_TRUE(PumpUntilEvent(kReleasing, psEvent::kReleaseStarting));
    // The door opens while the shot is still in its minute of processing, after the start was
    // announced but before any picture was.
    simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kBatteryDoorOpened);
    ASSERT_TRUE(PumpUntilEvent(psEvent::kSeverityShutdown | psEvent::kBatteryDoorOpened));
    // Pumps once more after the shutdown event, so a picture announced behind it would be counted.
    m_window.Pump();
    EXPECT_EQ(CountEvents(psEvent::kThumbnailOnRelease), 0);
    EXPECT_EQ(CountEvents(psEvent::kFullViewOnRelease), 0);
}

TEST_F(SimReleaseTest, DetachingTheCameraLosesTheUsbConnection) {
    ConnectInReleaseMode();
    simcam::SimConfig config = simcam::GetConfig();
    // Unplugs the camera through the configuration while the connection is open; the loss then
    // arrives as an event like any other shutdown.
    config.bAttached = false;
    simcam::SetConfig(config);
    ASSERT_TRUE(PumpUntilEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost));
    EXPECT_EQ(Control(psCommand::kRelease), Llsdk(psErr::COMM_DISCONNECTED));
    Disconnect();
    // The camera stays detached, so a new connection fails because there is no device, not because
    // the old connection was lost.
    EXPECT_EQ(Connect(), Llsdk(psErr::DEVICE_NOT_FOUND));
}

TEST_F(SimReleaseTest, ACutTransferStopsPartWayWithItsCodeOnce) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    uint32_t handle = Announcement(psEvent::kFullViewOnRelease).data.dw[0];
    simcam::Faults().CutNextTransfer(50000, Llsdk(psErr::COMM_DISCONNECTED));
    CMemorySink cut(psProgressMode::kDuring);
    EXPECT_EQ(Fetch(2, handle, cut), Llsdk(psErr::COMM_DISCONNECTED));
    // The cut is counted in bytes, and exactly that many reach the sink before the error.
    EXPECT_EQ(cut.bytes.size(), 50000u);
    EXPECT_EQ(cut.nCloses, 1);
    // Progress may not have been reported at all by then, but 100 would claim a complete picture.
    EXPECT_TRUE(cut.progress.empty() || cut.progress.back() < 100);
    // The cut applies once, and the picture survives it: the same handle then delivers more than
    // the 50000 bytes of the first attempt.
    CMemorySink whole;
    EXPECT_EQ(Fetch(2, handle, whole), 0u);
    EXPECT_GT(whole.bytes.size(), 50000u);
}

TEST_F(SimReleaseTest, ACutWaitsForTheFirstTransferLongerThanIt) {
    ConnectInReleaseMode();
    ASSERT_TRUE(ReleaseAndWait());
    const uint32_t thumbnail = Announcement(psEvent::kThumbnailOnRelease).data.dw[0];
    const uint32_t fullView = Announcement(psEvent::kFullViewOnRelease).data.dw[0];
    CMemorySink small;
    ASSERT_EQ(Fetch(1, thumbnail, small), 0u);
    // Sets the cut 1000 bytes beyond the thumbnail's real size, so the thumbnail fits under it and
    // the much larger full view does not.
    const uint32_t cutAt = uint32_t(small.bytes.size()) + 1000;
    simcam::Faults().CutNextTransfer(cutAt, Llsdk(psErr::COMM_DISCONNECTED));

    CMemorySink again;
    EXPECT_EQ(Fetch(1, thumbnail, again), 0u) << "shorter than the cut: delivered whole";
    EXPECT_EQ(again.bytes, small.bytes);
    // A transfer that ends before the cut leaves it waiting; the one it interrupts uses it up, as
    // the last check shows.
    ASSERT_TRUE(simcam::Faults().PendingTransferCut().has_value());
    CMemorySink cut;
    EXPECT_EQ(Fetch(2, fullView, cut), Llsdk(psErr::COMM_DISCONNECTED));
    EXPECT_EQ(cut.bytes.size(), cutAt);
    EXPECT_FALSE(simcam::Faults().PendingTransferCut().has_value());
}

TEST_F(SimReleaseTest, CorruptJpegDataKeepsTheHeadersButDamagesTheScan) {
    ConnectInReleaseMode();
    // Set before the release, so that the shot is taken with the fault already in force.
    simcam::Faults().SetCorruptJpeg(true);
    ASSERT_TRUE(ReleaseAndWait());
    CMemorySink full;
    ASSERT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], full), 0u);
    EXPECT_FALSE(ExifPayload(full.bytes).empty()) << "the Exif block is intact";
    DecodedJpeg f;
    bool decoded = DecodeJpeg(full.bytes, &f);
    // libjpeg may give up on the damaged scan or get through it with warnings, and either counts.
    // The warning flag is read only if decoding succeeded.
    EXPECT_TRUE(!decoded || f.bWarnings) << "the damaged scan decoded cleanly";
}

// Stricter than the corrupt scan above: here decoding has to fail outright, for the thumbnail as
// well as the full view, while the Exif reader still works on both.
TEST_F(SimReleaseTest, AnUndecodableJpegKeepsItsExifButDecodesToNothing) {
    ConnectInReleaseMode();
    simcam::Faults().SetUndecodableJpeg(true);
    ASSERT_TRUE(ReleaseAndWait());
    CMemorySink thumb, full;
    ASSERT_EQ(Fetch(1, Announcement(psEvent::kThumbnailOnRelease).data.dw[0], thumb), 0u);
    ASSERT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], full), 0u);
    for (const std::vector<uint8_t>* picture : {&thumb.bytes, &full.bytes}) {
        EXPECT_FALSE(ExifPayload(*picture).empty()) << "the Exif block is intact";
        EXPECT_NO_THROW(Attributes(*picture));
        DecodedJpeg decoded;
        EXPECT_FALSE(DecodeJpeg(*picture, &decoded));
    }
}

}  // namespace

namespace {

TEST_F(SimReleaseTest, DamagedExifReachesBothPicturesOfTheShot) {
    ConnectInReleaseMode();
    simcam::Faults().SetExifDamage(simcam::SimExifDamage::IfdOffsetPastEnd);
    ASSERT_TRUE(ReleaseAndWait());
    CMemorySink thumb, full;
    ASSERT_EQ(Fetch(1, Announcement(psEvent::kThumbnailOnRelease).data.dw[0], thumb), 0u);
    ASSERT_EQ(Fetch(2, Announcement(psEvent::kFullViewOnRelease).data.dw[0], full), 0u);
    DecodedJpeg decoded;
    // libjpeg does not interpret the Exif block, so the picture decodes although its directory
    // offset points past the end. The Exif reader does follow that offset and has to throw, for
    // both pictures.
    EXPECT_TRUE(DecodeJpeg(full.bytes, &decoded)) << "only the Exif block is damaged";
    EXPECT_THROW(Attributes(full.bytes), ExifException);
    EXPECT_THROW(Attributes(thumb.bytes), ExifException);
}

}  // namespace
