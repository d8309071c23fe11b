// Whole shots through the real libgphoto2 against the fixture camera
// library: connect through the backend's setup library with a queued owner
// window, set the block, release, receive the events, fetch both pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "GpTestSupport.h"
#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpResult.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psReleaseParams.h"
#include "support/CiffBuilder.h"

namespace {

using gptest::CFakeCamera;
using gptest::CGpConnection;
using gptest::CMemorySink;

constexpr uint32_t kReleaseProgress = psEvent::kReleaseProgress;
constexpr uint32_t kThumbnail = psEvent::kThumbnailOnRelease;
constexpr uint32_t kFullView = psEvent::kFullViewOnRelease;

// Joins a fixture camera to a backend connection. The tests set up the camera, drive the
// connection with commands, and then look at both sides: the events and bytes that came back, and
// the calls the camera recorded.
class GpShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests tell pictures apart by their bytes. The thumbnail and the THM have the same
        // dimensions, so they are made with different last arguments.
        thumbnail = gptest::MakeJpeg(160, 120, 1);
        // The full picture carries the thumbnail inside it, as camera JPEGs do, and must still
        // arrive byte for byte.
        full = gptest::WithExifThumbnail(gptest::MakeJpeg(640, 480, 2), thumbnail);
        thm = gptest::MakeJpeg(160, 120, 3);
        crw = fixtures::CiffBuilder().Add(0x2007, gptest::MakeJpeg(320, 240, 4)).Build();
        camera.Serve("thumb.jpg", thumbnail);
        camera.Serve("full.jpg", full);
        camera.Serve("thumb.thm", thm);
        camera.Serve("full.crw", crw);
        // The handler holds a pointer to this fixture and outlives a test unless it is removed.
        gpcam::SetNoticeHandler([this](const std::string& text) { notices.push_back(text); });
    }
    // Runs before the members are destroyed. As notices goes before connection does, a handler
    // left in place could write to a dead vector.
    void TearDown() override { gpcam::SetNoticeHandler({}); }

    // The order matters: settings and releases are refused outside release mode, so it is entered
    // right after connecting. ASSERT leaves just this helper, not the test that called it.
    void ConnectInReleaseMode() {
        ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
        ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u);
        psTransferMode mode{3, 0, 0};
        ASSERT_EQ(connection.Control(psCommand::kSetTransferMode, sizeof mode, &mode), 0u);
    }

    psReleaseParams ReadBlock() {
        psReleaseParams block{};
        // EXPECT is used because ASSERT can return only from a void function. On failure the
        // caller gets whatever the block then holds, zeros at the start.
        EXPECT_EQ(
            connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block), 0u);
        return block;
    }

    psResult WriteBlock(const psReleaseParams& block) {
        return connection.Control(psCommand::kSetReleaseParams, sizeof block, &block);
    }

    // Releases and waits for the shot's events.
    void Shoot(size_t events) {
        // WaitForEvents takes a total, so earlier shots are added in. A shot brings four events,
        // or three when it has no thumbnail.
        size_t before = connection.events.size();
        ASSERT_EQ(connection.Control(psCommand::kRelease), 0u) << gpcam::LastErrorText();
        ASSERT_TRUE(connection.WaitForEvents(before + events));
    }

    // Declared before the connection so that it is built first and destroyed last: the connection
    // can still close the camera while the fixture camera exists.
    CFakeCamera camera;
    CGpConnection connection;
    std::vector<uint8_t> thumbnail, full, thm, crw;
    std::vector<std::string> notices;
};

TEST_F(GpShotTest, AJpegShotAnnouncesAndDeliversBothPictures) {
    ConnectInReleaseMode();
    Shoot(4);

    const std::vector<gptest::RecordedEvent>& events = connection.events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, kReleaseProgress);
    EXPECT_EQ(events[0].data.dw[0], psEvent::kReleaseStarting);
    EXPECT_EQ(events[1].code, kThumbnail);
    EXPECT_EQ(events[2].code, kFullView);
    // The low byte of the second word tells the picture's format; the mask drops the rest of the
    // word.
    EXPECT_EQ(events[2].data.dw[1] & 0xFF, 1u);  // JPEG
    EXPECT_EQ(events[3].code, kReleaseProgress);
    EXPECT_EQ(events[3].data.dw[0], psEvent::kReleaseComplete);

    CMemorySink thumbSink(psProgressMode::kNone);
    // The first word of a picture event is the handle by which that picture is fetched, so
    // thumbnail and full view each use their own event.
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataThumbnail, events[1].data.dw[0], thumbSink),
              0u);
    EXPECT_EQ(thumbSink.bytes, thumbnail);
    // A sink that asks for no progress must get no progress calls, even though the transfer
    // succeeds.
    EXPECT_TRUE(thumbSink.progress.empty());

    CMemorySink fullSink;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, events[2].data.dw[0], fullSink),
              0u);
    EXPECT_EQ(fullSink.bytes, full);
    // The stream must be opened once for writing and closed once, so the receiver gets the picture
    // as one piece.
    EXPECT_EQ(fullSink.nOpens, 1);
    EXPECT_EQ(fullSink.nOpenMode, psStreamMode::kWrite);
    EXPECT_EQ(fullSink.nCloses, 1);
    // Progress rises from 0 through the download to the final 100.
    ASSERT_GE(fullSink.progress.size(), 3u);
    EXPECT_EQ(fullSink.progress.front(), 0);
    EXPECT_EQ(fullSink.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(fullSink.progress.begin(), fullSink.progress.end()));
    EXPECT_TRUE(camera.Saw("capture /DCIM/100CANON/IMG_0001.JPG"));
}

// A "thumbnail" larger than any real one is not kept with the shot: the
// shot goes on without one and its picture arrives whole.
TEST_F(GpShotTest, AnOversizedThumbnailIsDroppedAndThePictureStillArrives) {
    // One byte above the limit, the smallest size that has to be refused.
    std::vector<uint8_t> huge(size_t(gpcam::kMaxThumbnailBytes) + 1, 0);
    // The bytes FF D8 start a JPEG, so the data is turned down for its size and not for looking
    // like another kind of file.
    huge[0] = 0xFF;
    huge[1] = 0xD8;
    camera.Serve("thumb.jpg", huge);
    ConnectInReleaseMode();
    Shoot(3);

    const std::vector<gptest::RecordedEvent>& events = connection.events;
    ASSERT_EQ(events.size(), 3u);
    // Without a thumbnail event the full view moves up from index 2 to index 1.
    EXPECT_EQ(events[1].code, kFullView);
    CMemorySink thumbSink(psProgressMode::kNone);
    // The handle is valid for the full view, as the fetch below shows, but asking it for a
    // thumbnail must fail since none was kept.
    EXPECT_NE(connection.GetReleaseData(psEvent::kDataThumbnail, events[1].data.dw[0], thumbSink),
              0u);
    CMemorySink fullSink;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, events[1].data.dw[0], fullSink),
              0u);
    EXPECT_EQ(fullSink.bytes, full);
}

TEST_F(GpShotTest, ARawShotDeliversTheThmAndTheCrw) {
    ConnectInReleaseMode();
    // Read, change and write back: fields left alone equal the camera's values and are not sent
    // again.
    psReleaseParams block = ReadBlock();
    block.nImageFormat = psImageFormat::kRaw;
    block.nJpegQuality = psQuality::kRaw;
    block.nImageSize = psImageSize::kLarge;
    ASSERT_EQ(WriteBlock(block), 0u);
    EXPECT_TRUE(camera.Saw("set imageformat=RAW"));
    Shoot(4);

    // A raw shot keeps the JPEG order of events: starting, thumbnail, full view, complete.
    const gptest::RecordedEvent& fullView = connection.events[2];
    ASSERT_EQ(fullView.code, kFullView);
    EXPECT_EQ(fullView.data.dw[1] & 0xFF, psEvent::kFullViewRaw);
    CMemorySink thumbSink(psProgressMode::kNone), fullSink;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataThumbnail, connection.events[1].data.dw[0],
                                        thumbSink),
              0u);
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, fullView.data.dw[0], fullSink), 0u);
    // The thumbnail of a raw shot comes from the THM file beside it, not from the JPEG placed
    // inside the CRW.
    EXPECT_EQ(thumbSink.bytes, thm);
    EXPECT_EQ(fullSink.bytes, crw);
    EXPECT_TRUE(camera.Saw("capture /DCIM/100CANON/IMG_0001.CRW"));
}

TEST_F(GpShotTest, TheBlockFollowsTheCameraAndKeepsWhatItCannotHold) {
    // Set before connecting, so the first block read has to show the camera's state instead of
    // defaults.
    camera.Set("value.shootingmode", "Av");
    camera.Set("value.aperture", "2.8");
    camera.Set("value.iso", "200");
    ConnectInReleaseMode();
    psReleaseParams block = ReadBlock();
    EXPECT_EQ(block.nShootingMode, psShootingMode::kAv);
    EXPECT_EQ(block.nAv, 0x20);
    EXPECT_EQ(block.nIso, 0x50);
    // The focal length is stored as a fraction; comparing the quotient leaves the choice of
    // denominator open.
    EXPECT_EQ(block.nFocalNum * 1.0 / block.nFocalDenom, 7.0);  // G2 at the wide end

    block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
    block.nTv = 0x80;            // 1/500
    block.nExposureComp = 0x15;  // +1/3
    // White balance and macro cannot be set on this camera. The block must keep them anyway, as
    // the program expects to read back what it wrote.
    block.nWhiteBalance = psWhiteBalance::kDaylight;
    block.nMacro = psMacro::kOn;
    // A marker in a reserved byte, checked by the memcmp below.
    block.reserved34[2] = 0x77;
    ASSERT_EQ(WriteBlock(block), 0u);
    for (const char* call :
         {"set shootingmode=M", "set shutterspeed=1/500", "set exposurecompensation=+1/3"})
        EXPECT_TRUE(camera.Saw(call)) << call;
    EXPECT_FALSE(camera.Saw("set aperture=2.8"));  // unchanged, not sent
    // Two settings were refused but share one notice, so the user is not shown a message for each.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Not applied to this camera: white balance, macro");

    psReleaseParams again = ReadBlock();
    EXPECT_EQ(0, std::memcmp(&again, &block, 40));  // all but the focal length
    // Sending it again changes nothing and reports nothing again.
    ASSERT_EQ(WriteBlock(again), 0u);
    // The refused values now equal the stored ones, so they no longer count as changes and the
    // total stays at one.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(GpShotTest, ZoomWordCarriesTheModelsLargestPosition) {
    ConnectInReleaseMode();
    uint32_t word = 0;
    ASSERT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word), 0u);
    // The word packs the largest position, 40, with the current one, 0, so the program learns the
    // range from the same read.
    EXPECT_EQ(word, psZoom::Make(40, 0));

    struct Case {
        uint32_t sent;
        const char* call;
        uint32_t read;
    };
    // A position within range is passed on, while 90 is cut to the maximum of 40. The clamped case
    // comes last because the focal length check below needs the lens at its end.
    for (const Case& c : {Case{psZoom::Make(40, 24), "set zoom=24", 24},
                          Case{psZoom::Make(40, 90), "set zoom=40", 40}}) {
        ASSERT_EQ(connection.Control(psCommand::kSetZoomPosition, sizeof c.sent, &c.sent), 0u);
        EXPECT_TRUE(camera.Saw(c.call)) << c.call;
        ASSERT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word),
                  0u);
        EXPECT_EQ(psZoom::Position(word), c.read);
    }
    psReleaseParams block = ReadBlock();
    // The focal length follows the zoom: 7.0 at position 0 and 21.0 at position 40.
    EXPECT_DOUBLE_EQ(block.nFocalNum * 1.0 / block.nFocalDenom, 21.0);  // tele end
}

TEST_F(GpShotTest, ARangeZoomWidgetGivesItsOwnMaximum) {
    camera.Set("zoom", "range");
    camera.Set("zoom.max", "100");
    ConnectInReleaseMode();
    // Position 60 lies above the 40 of the other zoom test, so it survives only if the widget's
    // own maximum of 100 is used.
    uint32_t word = psZoom::Make(100, 60);
    ASSERT_EQ(connection.Control(psCommand::kSetZoomPosition, sizeof word, &word), 0u);
    ASSERT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word), 0u);
    EXPECT_EQ(word, psZoom::Make(100, 60));
}

TEST_F(GpShotTest, IdentityQueryAndReleaseModeFrameTheConnection) {
    ASSERT_EQ(connection.Connect(), 0u);
    psIdentity identity{};
    // Identity and capabilities are asked for before release mode is entered, and must be answered
    // there.
    ASSERT_EQ(connection.driver->pOps->Identify(connection.driver, connection.handle, &identity),
              0u);
    EXPECT_STREQ(identity.szModelName, "PowerShot G2");
    EXPECT_EQ(identity.dwModelId, 0x10F2u);
    EXPECT_STREQ(identity.szOwner, "Test Owner");
    uint32_t capabilities = 0;
    ASSERT_EQ(connection.driver->pOps->Query(connection.driver, connection.handle,
                                             psCapability::kQueryCapabilities, &capabilities),
              0u);
    EXPECT_EQ(capabilities, psCapability::kRemoteRelease);

    // Outside release mode the camera takes no settings and no release.
    psReleaseParams block{};
    EXPECT_EQ(connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block),
              gpcam::kNotInReleaseMode);
    EXPECT_EQ(connection.Control(psCommand::kRelease), gpcam::kNotInReleaseMode);
    // An unsupported command gives its own result, not the one for being outside release mode.
    EXPECT_EQ(connection.Control(psCommand::kReadValue), gpcam::kNotSupported);

    ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u);
    ASSERT_EQ(connection.Control(psCommand::kLeaveReleaseMode), 0u);
    EXPECT_TRUE(camera.Saw("exit"));
    // Entering again opens the camera again.
    ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u);
    EXPECT_EQ(connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block),
              0u);
    std::vector<std::string> calls = camera.Calls();
    // Two opens in total: one before the camera was left, and one for the second entry.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "init"), 2);
}

TEST_F(GpShotTest, EveryCameraCallRunsOnOneThreadAndTheCameraClosesWithTheConnection) {
    ConnectInReleaseMode();
    psReleaseParams block = ReadBlock();
    // The test changes a setting, shoots and downloads, so that the thread check covers these
    // different kinds of camera work.
    block.nIso = 0x58;
    ASSERT_EQ(WriteBlock(block), 0u);
    Shoot(4);
    CMemorySink sink;
    ASSERT_EQ(
        connection.GetReleaseData(psEvent::kDataFullView, connection.events[2].data.dw[0], sink),
        0u);
    // Disconnecting comes before the calls are read, because the closing "exit" must be among
    // them.
    connection.Disconnect();
    std::vector<std::string> calls = camera.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "init");
    EXPECT_EQ(calls.back(), "exit");
    // The calls are requested from the test's thread, yet a single thread must reach the camera,
    // whichever operation asked for it.
    EXPECT_EQ(camera.CallThreads().size(), 1u);
}

TEST_F(GpShotTest, TwoShotsInARowKeepTheirOwnPictures) {
    ConnectInReleaseMode();
    Shoot(4);
    camera.Serve("full.jpg", thm);  // the second shot's picture differs
    Shoot(4);
    // Both pictures are fetched after the second shot. A backend that kept just the latest picture
    // would return it for the first handle as well.
    CMemorySink first, second;
    ASSERT_EQ(
        connection.GetReleaseData(psEvent::kDataFullView, connection.events[2].data.dw[0], first),
        0u);
    ASSERT_EQ(
        connection.GetReleaseData(psEvent::kDataFullView, connection.events[6].data.dw[0], second),
        0u);
    EXPECT_EQ(first.bytes, full);
    EXPECT_EQ(second.bytes, thm);
    EXPECT_NE(connection.events[2].data.dw[0], connection.events[6].data.dw[0]);
}

}  // namespace
