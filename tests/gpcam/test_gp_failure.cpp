// The failure paths of the libgphoto2 backend: a camera held by another
// program, a camera that goes away, refusals of the camera library, a sink
// that cannot take the picture, and a connection closed with events pending.
#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>
#include <gtest/gtest.h>

#include <chrono>

#include "GpTestSupport.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpResult.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psReleaseParams.h"

namespace {

using gptest::CFakeCamera;
using gptest::CGpConnection;
using gptest::CMemorySink;

// Recorded codes are compared as whole words, so the severity bits belong to the constant.
constexpr uint32_t kUsbLost = psEvent::kSeverityShutdown | psEvent::kUsbLost;

// Callback for the Open calls that are expected to be refused; it has nothing to record.
psResult IgnoreEvent(uint32_t, const void*, uint32_t, void*) {
    return 0;
}

// Holds a fake camera serving a JPEG and its thumbnail, and a connection not yet opened. Tests
// make the camera fail through Set, before or after connecting, and undo it with Unset.
class GpFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera.Serve("thumb.jpg", gptest::MakeJpeg(160, 120, 1));
        camera.Serve("full.jpg", gptest::MakeJpeg(320, 240, 2));
    }

    // A failed ASSERT returns from this helper only, not from the test that called it.
    void ConnectInReleaseMode() {
        ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
        ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u);
    }

    // Pumps the owner window until `done` holds; false after ten seconds.
    bool PumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Pumps in slices of 20 ms so that the deadline is checked between them.
            connection.window.PumpUntil(done, std::chrono::milliseconds(20));
        }
        return true;
    }

    // Besides giving the result code, this serves as a round trip: tests call it to let work
    // queued earlier finish before they look at the events.
    psResult ReadBlock() {
        psReleaseParams block{};
        return connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block);
    }

    // Declared before the connection, so the connection is closed while the camera still exists.
    CFakeCamera camera;
    CGpConnection connection;
};

TEST_F(GpFailureTest, ACameraHeldByAnotherProgramSaysHowToFreeIt) {
    // Two different libgphoto2 codes, a refused USB claim and a locked port, must end in the same
    // result and the same advice.
    for (int claimed : {GP_ERROR_IO_USB_CLAIM, GP_ERROR_IO_LOCK}) {
        camera.Set("fail.init", std::to_string(claimed));
        CGpConnection attempt;
        EXPECT_EQ(attempt.Connect(), gpcam::kCameraInUse);
        EXPECT_EQ(gpcam::LastErrorText(), gpcam::kCameraInUseText);
    }
    camera.Unset("fail.init");
    ASSERT_EQ(connection.Connect(), 0u);
    // A successful connection clears the text left by the failed attempts.
    EXPECT_EQ(gpcam::LastErrorText(), "");
}

TEST_F(GpFailureTest, ACameraThatGoesAwayRaisesUsbLostOnce) {
    ConnectInReleaseMode();
    camera.Set("fail.event", std::to_string(GP_ERROR_IO_USB_FIND));
    // No command is needed to notice the loss: the event arrives from the wait for camera events
    // alone. Commands sent afterwards fail with kConnectionLost.
    ASSERT_TRUE(connection.WaitForEvent(kUsbLost));
    EXPECT_EQ(ReadBlock(), gpcam::kConnectionLost);
    EXPECT_EQ(connection.Control(psCommand::kRelease), gpcam::kConnectionLost);
    // Leaving release mode sends nothing to a camera that has gone.
    EXPECT_EQ(connection.Control(psCommand::kLeaveReleaseMode), 0u);
    // Delivers anything still queued, so a second kUsbLost raised by the failed commands would be
    // counted below.
    connection.window.Pump();
    EXPECT_EQ(std::count_if(connection.events.begin(), connection.events.end(),
                            [](const gptest::RecordedEvent& e) { return e.code == kUsbLost; }),
              1);
}

TEST_F(GpFailureTest, AFailedCaptureAnnouncesNothing) {
    ConnectInReleaseMode();
    camera.Set("fail.capture", std::to_string(GP_ERROR_NO_SPACE));
    EXPECT_EQ(connection.Control(psCommand::kRelease), psErr::Llsdk(psErr::DEVICE_MEMORY_FULL));
    EXPECT_NE(gpcam::LastErrorText().find("libgphoto2"), std::string::npos);
    // Anything the capture queued would run before this call.
    EXPECT_EQ(ReadBlock(), 0u);
    connection.window.Pump();
    EXPECT_TRUE(connection.events.empty());
    camera.Unset("fail.capture");
    ASSERT_EQ(connection.Control(psCommand::kRelease), 0u);
    // The failed capture leaves release mode usable, and the next shot brings its full set of four
    // events.
    EXPECT_TRUE(connection.WaitForEvents(4));
}

TEST_F(GpFailureTest, AShotWithoutThumbnailStillAnnouncesItsPicture) {
    ConnectInReleaseMode();
    camera.Set("fail.preview", std::to_string(GP_ERROR_NOT_SUPPORTED));
    ASSERT_EQ(connection.Control(psCommand::kRelease), 0u);
    // Three events instead of four, because the one for the thumbnail is left out.
    ASSERT_TRUE(connection.WaitForEvents(3));
    std::vector<uint32_t> codes;
    for (const gptest::RecordedEvent& event : connection.events) codes.push_back(event.code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{psEvent::kReleaseProgress, psEvent::kFullViewOnRelease,
                                            psEvent::kReleaseProgress}));
    CMemorySink sink;
    // The full-view event carries the picture's id in dw[0]. Asking for the thumbnail under that
    // id gives an error, while the same id still delivers the picture itself.
    EXPECT_EQ(
        connection.GetReleaseData(psEvent::kDataThumbnail, connection.events[1].data.dw[0], sink),
        psErr::Llsdk(34));
    EXPECT_EQ(
        connection.GetReleaseData(psEvent::kDataFullView, connection.events[1].data.dw[0], sink),
        0u);
    EXPECT_FALSE(sink.bytes.empty());
}

TEST_F(GpFailureTest, AFailedDownloadGivesItsCode) {
    struct Case {
        int gp;
        psResult expected;
        bool lost;
    };
    // A corrupted file fails this download alone; a read error on the port means the camera is
    // lost and also raises kUsbLost.
    for (const Case& c : {Case{GP_ERROR_CORRUPTED_DATA, psErr::Llsdk(45), false},
                          Case{GP_ERROR_IO_READ, gpcam::kConnectionLost, true}}) {
        // Each case gets its own camera and connection, since a lost connection cannot serve the
        // next case.
        CFakeCamera fresh;
        fresh.Serve("thumb.jpg", gptest::MakeJpeg(16, 16, 1));
        fresh.Serve("full.jpg", gptest::MakeJpeg(32, 32, 2));
        CGpConnection attempt;
        ASSERT_EQ(attempt.Connect(), 0u);
        ASSERT_EQ(attempt.Control(psCommand::kEnterReleaseMode), 0u);
        ASSERT_EQ(attempt.Control(psCommand::kRelease), 0u);
        ASSERT_TRUE(attempt.WaitForEvents(4));
        // Set after the four events have come, so that the shot itself succeeds and only the
        // download fails.
        fresh.Set("fail.file", std::to_string(c.gp));
        CMemorySink sink;
        // events[2] is the full-view event: with a thumbnail in the shot it comes one place later
        // than in the test without one.
        EXPECT_EQ(
            attempt.GetReleaseData(psEvent::kDataFullView, attempt.events[2].data.dw[0], sink),
            c.expected);
        EXPECT_EQ(sink.nOpens, 0);  // nothing of a failed download reaches the sink
        // A lost camera is reported as the call fails, not later.
        attempt.window.Pump();
        // Five events for the lost camera are the four of the shot and kUsbLost. This is an ASSERT
        // because events[4] is read next.
        ASSERT_EQ(attempt.events.size(), c.lost ? 5u : 4u);
        if (c.lost) {
            EXPECT_EQ(attempt.events[4].code, kUsbLost);
        }
    }
}

TEST_F(GpFailureTest, ASinkThatCannotWriteGetsClosedAndItsCodeReturns) {
    ConnectInReleaseMode();
    ASSERT_EQ(connection.Control(psCommand::kRelease), 0u);
    ASSERT_TRUE(connection.WaitForEvents(4));
    CMemorySink sink;
    // The sink takes 1000 bytes and then answers failWith, so the failure falls in the middle of
    // the picture.
    sink.nFailAfter = 1000;
    sink.failWith = psErr::Hlsdk(psErr::STREAM_WRITE_ERROR);
    EXPECT_EQ(
        connection.GetReleaseData(psEvent::kDataFullView, connection.events[2].data.dw[0], sink),
        psErr::Hlsdk(psErr::STREAM_WRITE_ERROR));
    // Closed once even though writing failed, and the code returned is the sink's own, not one of
    // the camera library.
    EXPECT_EQ(sink.nCloses, 1);
    EXPECT_EQ(sink.bytes.size(), 1000u);
    // Progress may have been reported or not, but must not end at 100 for a picture that was cut
    // short.
    EXPECT_TRUE(sink.progress.empty() || sink.progress.back() != 100);
}

TEST_F(GpFailureTest, ClosingCancelsEventsNotYetDelivered) {
    ConnectInReleaseMode();
    ASSERT_EQ(connection.Control(psCommand::kRelease), 0u);
    // Disconnected before the window is pumped, so the events of the shot are posted but not
    // delivered. Pumping afterwards must not reach the callback of the closed connection.
    connection.Disconnect();
    EXPECT_FALSE(connection.window.Empty());  // the shot's events were posted
    connection.window.Pump();
    EXPECT_TRUE(connection.events.empty());
}

TEST_F(GpFailureTest, FilesTheCameraAddsOnItsOwnAreNotTaken) {
    ConnectInReleaseMode();
    camera.Set("event", "file_added");
    // Waits for the second report of an added file: by then the wait that returned the first one
    // is over, and the backend has gone on to wait again.
    auto added = [&] {
        std::vector<std::string> calls = camera.Calls();
        return std::count(calls.begin(), calls.end(), "event file_added") >= 2;
    };
    ASSERT_TRUE(PumpUntil(added));
    camera.Unset("event");
    // The round trip succeeds and gives an event wrongly made from an added file time to be posted
    // before the pump.
    EXPECT_EQ(ReadBlock(), 0u);
    connection.window.Pump();
    EXPECT_TRUE(connection.events.empty());
}

TEST_F(GpFailureTest, RefusalsOfTheCameraLibraryReachTheCaller) {
    ConnectInReleaseMode();
    std::vector<std::string> notices;
    gpcam::SetNoticeHandler([&](const std::string& text) { notices.push_back(text); });
    psReleaseParams block{};
    // Starts from the camera's own values, so ISO and white balance are the only fields the
    // changes below touch.
    ASSERT_EQ(connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block),
              0u);
    block.nIso = 0x58;
    block.nWhiteBalance = psWhiteBalance::kFlash;
    camera.Set("fail.set_config", std::to_string(GP_ERROR_CAMERA_BUSY));
    EXPECT_EQ(connection.Control(psCommand::kSetReleaseParams, sizeof block, &block),
              psErr::Llsdk(psErr::DEVICE_BUSY));
    EXPECT_TRUE(notices.empty());  // nothing was applied, so nothing is reported
    gpcam::SetNoticeHandler({});

    // With the zoom setting left out of the camera's configuration, reading the position gives
    // kNotSupported, not a position of 0.
    camera.Set("omit", "zoom");
    uint32_t word = 0;
    EXPECT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word),
              gpcam::kNotSupported);
    EXPECT_EQ(connection.driver->pOps->SettingsDialog(connection.driver, connection.handle,
                                                      &connection.window),
              gpcam::kNotSupported);
}

TEST_F(GpFailureTest, BadArgumentsAreRefusedWithoutTouchingTheCamera) {
    ConnectInReleaseMode();
    pslBASE_API* driver = connection.driver;
    psHandle handle = connection.handle;
    psReleaseParams block{};
    // The length must match the block in both directions: 47 bytes are refused when setting it,
    // and room for 4 bytes when reading it.
    EXPECT_EQ(connection.Control(psCommand::kSetReleaseParams, 47, &block), gpcam::kInvalidLength);
    EXPECT_EQ(connection.Control(psCommand::kGetReleaseParams, 0, nullptr, 4, &block),
              gpcam::kInvalidLength);
    EXPECT_EQ(
        driver->pOps->Control(driver, handle + 1, psCommand::kRelease, 0, nullptr, 0, nullptr),
        gpcam::kInvalidHandle);
    CMemorySink sink;
    // No shot has been taken, so 77 names no picture.
    EXPECT_EQ(connection.GetReleaseData(psEvent::kDataFullView, 77, sink),
              gpcam::kInvalidParameter);
    // Id 1 names no picture either, yet the code differs from the one above: the null stream is
    // judged before the id.
    EXPECT_EQ(driver->pOps->GetReleaseData(driver, handle, psEvent::kDataFullView, 1, nullptr),
              psErr::Llsdk(98));
    psHandle second = 0;
    // The driver already has an open connection, so a second Open on the same port answers busy.
    EXPECT_EQ(driver->pOps->Open(driver, &connection.port, &IgnoreEvent, nullptr, &second),
              psErr::Llsdk(psErr::DEVICE_BUSY));
    psPortDescrip forged = connection.port;
    // Only the device id differs from the port that was found, which is enough for Open to refuse
    // it.
    forged.dwDeviceId += 100;
    pslBASE_API* other = nullptr;
    // A second driver is loaded because the first is already open and would answer busy before the
    // port could be judged.
    ASSERT_EQ(connection.setup->LoadDriver(0, &other, 1), 0u);
    EXPECT_EQ(other->pOps->Open(other, &forged, &IgnoreEvent, nullptr, &second),
              gpcam::kInvalidParameter);
    EXPECT_EQ(connection.setup->UnloadDriver(0, other, 1), 0u);
    // Unloading the same driver twice is answered with an error, as the first call has already
    // given it up.
    EXPECT_EQ(connection.setup->UnloadDriver(0, other, 1), gpcam::kInvalidHandle);
}

}  // namespace
