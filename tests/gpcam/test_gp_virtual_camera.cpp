// The backend against Debian's unmodified canon camera library and the
// virtual PowerShot on USB: detection, whole shots, the settings block and
// the zoom as the camera receives them, and the faults a real camera shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "GpTestSupport.h"
#include "VirtualCamera.h"
#include "backend/CameraBackend.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpResult.h"
#include "gpcam/GpSetupApi.h"
#include "imaging/CExifAttributes.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psReleaseParams.h"
#include "simcam/SimCamera.h"

namespace {

using gpcam::kCameraInUse;
using gpcam::kCameraNotFound;
using gpcam::kConnectionLost;
using gpcam::kInvalidParameter;
using gptest::CGpConnection;
using gptest::CMemorySink;
using gptest::CVirtualCamera;

// Tests match these against the codes of recorded events. For the full-view event, dw[0] carries
// the shot's word, which later fetches and the handled report need.
constexpr uint32_t kThumbnail = psEvent::kThumbnailOnRelease;
constexpr uint32_t kFullView = psEvent::kFullViewOnRelease;

// Base of every test here. A test connects, shoots through Shoot, fetches data by the shot's word,
// reports the outcome with Handled and then compares with the virtual camera's own card and
// settings. Member order matters: camera is built before connection and destroyed after it, so the
// connection closes while its camera still exists.
class GpVirtualCameraTest : public ::testing::Test {
protected:
    // A camera whose card holds yesterday's IMG_0041 to IMG_0043.
    explicit GpVirtualCameraTest(const std::string& model = "G2") : camera(model) {
        // Set in the constructor so the card is filled before a test body can connect. Three
        // pictures counted from 41 give 0041, 0042 and 0043, the names in kOld; change both
        // together.
        camera.Set("card_pictures", "3");
        camera.Set("first_file_number", "41");
    }

    // The card's files that are not yesterday's.
    std::vector<std::string> NewOnCard() const {
        // Full paths are compared, and the order of CardFiles is kept. The raw test relies on that
        // order to find the CRW first and the THM second.
        std::vector<std::string> files;
        for (const std::string& file : camera.CardFiles())
            if (std::find(kOld.begin(), kOld.end(), file) == kOld.end()) files.push_back(file);
        return files;
    }
    // Yesterday's pictures are all there, whatever the test did.
    void ExpectOldPicturesKept() const {
        // An empty result counts as a missing file. Only presence is checked, not whether the
        // contents are unchanged.
        for (const std::string& file : kOld) EXPECT_FALSE(camera.CardFile(file).empty()) << file;
    }
    // Sizes are read from the card rather than written down here, so the free-space test holds
    // whatever the sample pictures weigh.
    uint64_t OldBytes() const {
        uint64_t bytes = 0;
        for (const std::string& file : kOld) bytes += camera.CardFile(file).size();
        return bytes;
    }
    const std::vector<std::string> kOld = {
        "DCIM/100CANON/IMG_0041.JPG", "DCIM/100CANON/IMG_0042.JPG", "DCIM/100CANON/IMG_0043.JPG"};

    // The handler captures this fixture but is registered outside it, so it has to be replaced
    // before the fixture goes away.
    void SetUp() override {
        gpcam::SetNoticeHandler([this](const std::string& text) { notices.push_back(text); });
    }
    // Runs even after a failed ASSERT. It clears the handler before the members are destroyed:
    // notices goes first, ahead of connection, so a late notice must not reach it. Resetting
    // keep-on-card stops one test's choice from reaching the next.
    void TearDown() override {
        gpcam::SetNoticeHandler({});
        gpcam::SetKeepOnCard(false);
    }

    // A failed ASSERT returns from this helper only and the calling test runs on, so read the
    // first failure reported here before any that follow it.
    void ConnectInReleaseMode() {
        ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
        ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u) << gpcam::LastErrorText();
        psTransferMode mode{3, 0, 0};
        ASSERT_EQ(connection.Control(psCommand::kSetTransferMode, sizeof mode, &mode), 0u);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Tests change a
    // few fields of the result and write it back, so the other fields keep what the camera
    // reported.
    psReleaseParams ReadBlock() {
        psReleaseParams block{};
        EXPECT_EQ(
            connection.Control(psCommand::kGetReleaseParams, 0, nullptr, sizeof block, &block), 0u)
            << gpcam::LastErrorText();
        return block;
    }

    // The whole block is sent, not just the changes, so start from ReadBlock. The result is handed
    // back for the caller to check.
    psResult WriteBlock(const psReleaseParams& block) {
        return connection.Control(psCommand::kSetReleaseParams, sizeof block, &block);
    }

    // Releases and waits for the announcements; the shot's word, or 0.
    uint32_t Shoot() {
        // EventWord returns the first match, so an event left from an earlier shot would give that
        // shot's word and would also satisfy the wait below.
        connection.events.clear();
        psResult result = connection.Control(psCommand::kRelease);
        EXPECT_EQ(result, 0u) << gpcam::LastErrorText();
        // Waits for the full-view event alone; a test that wants the thumbnail event looks for it
        // afterwards. 0 stands for failure, which is why callers check that the word is not 0.
        if (result != 0 || !connection.WaitForEvent(kFullView)) return 0;
        return EventWord(kFullView).value_or(0);
    }

    // An empty result means no such event came, which differs from an event whose word is 0.
    std::optional<uint32_t> EventWord(uint32_t code) const {
        for (const gptest::RecordedEvent& event : connection.events)
            if (event.code == code) return event.data.dw[0];
        return std::nullopt;
    }

    // Returns the result unchecked, since one test expects a second report for the same shot to be
    // refused.
    psResult Handled(uint32_t word, uint32_t outcome) {
        psShotHandled record{word, outcome};
        return connection.Control(psCommand::kShotHandled, sizeof record, &record);
    }

    CVirtualCamera camera;
    CGpConnection connection;
    std::vector<std::string> notices;
};

// ---- whole shots, for every model --------------------------------------------

class GpVirtualModelTest : public GpVirtualCameraTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam is static, so it can be called here while the base classes are still being
    // constructed.
    GpVirtualModelTest() : GpVirtualCameraTest(GetParam()) {}
};

TEST_P(GpVirtualModelTest, JpegShotArrivesAsTheCardHoldsItAndLeavesTheCardOnceSaved) {
    ConnectInReleaseMode();
    uint32_t word = Shoot();
    ASSERT_NE(word, 0u);
    ASSERT_TRUE(EventWord(kThumbnail)) << "a JPEG's thumbnail is its Exif block";
    std::vector<std::string> files = NewOnCard();
    ASSERT_EQ(files.size(), 1u);
    // Copied now because the saved report at the end of the test deletes the file from the card.
    const std::vector<uint8_t> onCard = camera.CardFile(files[0]);

    CMemorySink thumbnail, full;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataThumbnail, word, thumbnail), 0u);
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), 0u)
        << gpcam::LastErrorText();
    EXPECT_EQ(full.bytes, onCard);
    // An empty thumbnail would pass the comparison below, which would then compare no bytes; the
    // size floor rules that out.
    ASSERT_GT(thumbnail.bytes.size(), 256u);
    EXPECT_TRUE(std::equal(thumbnail.bytes.begin(), thumbnail.bytes.end(), onCard.begin()))
        << "the thumbnail is the start of the file, with its Exif block";
    // Only the thumbnail's bytes are parsed, which shows that the attributes can be read without
    // fetching the full picture.
    CExifAttributes attributes(thumbnail.bytes.data(), uint32_t(thumbnail.bytes.size()));
    EXPECT_NE(attributes.GetSummaryText(), "");
    EXPECT_NE(attributes.GetAttributeText().find("Flash: Off"), std::string::npos)
        << attributes.GetAttributeText();

    ASSERT_EQ(Handled(word, psShotOutcome::kSaved), 0u);
    EXPECT_TRUE(NewOnCard().empty());
    ExpectOldPicturesKept();
}

TEST_P(GpVirtualModelTest, RawShotBringsTheCardsCrwAndThmByteForByte) {
    ConnectInReleaseMode();
    psReleaseParams block = ReadBlock();
    // Format, quality and size are set together to ask for a raw shot; the rest of the block stays
    // as read.
    block.nImageFormat = psImageFormat::kRaw;
    block.nJpegQuality = psQuality::kRaw;
    block.nImageSize = psImageSize::kLarge;
    ASSERT_EQ(WriteBlock(block), 0u) << gpcam::LastErrorText();
    uint32_t word = Shoot();
    ASSERT_NE(word, 0u);
    std::vector<std::string> files = NewOnCard();
    ASSERT_EQ(files.size(), 2u);
    // The last four characters are the extension with its dot. The positions matter: files[0] is
    // compared with the full view below and files[1] with the thumbnail.
    ASSERT_EQ(files[0].substr(files[0].size() - 4), ".CRW");
    ASSERT_EQ(files[1].substr(files[1].size() - 4), ".THM");

    // The low byte of dw[1] gives the kind of full view, so the higher bits are masked off. The
    // loop cannot pass for want of an event, because Shoot returned a word and so recorded a
    // full-view event.
    for (const gptest::RecordedEvent& event : connection.events) {
        if (event.code == kFullView) {
            EXPECT_EQ(event.data.dw[1] & 0xFF, psEvent::kFullViewRaw);
        }
    }
    CMemorySink thumbnail, full;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataThumbnail, word, thumbnail), 0u);
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), 0u);
    EXPECT_EQ(full.bytes, camera.CardFile(files[0]));
    EXPECT_EQ(thumbnail.bytes, camera.CardFile(files[1]));
    // A raw shot is described by its THM file: the Exif block must be whole.
    CExifAttributes attributes(thumbnail.bytes.data(), uint32_t(thumbnail.bytes.size()));
    EXPECT_NE(attributes.GetSummaryText(), "");

    // One report for the shot's word covers both files.
    ASSERT_EQ(Handled(word, psShotOutcome::kSaved), 0u);
    EXPECT_TRUE(NewOnCard().empty()) << "the THM goes with its CRW";
    ExpectOldPicturesKept();
}

// The last argument names each run after its model, such as G2. Google Test needs these names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Models, GpVirtualModelTest, ::testing::Values("G2", "G1", "Pro90"),
                         [](const auto& param) { return std::string(param.param); });

// ---- the card ---------------------------------------------------------------

TEST_F(GpVirtualCameraTest, WhatBecomesOfAShotDecidesWhetherTheCardKeepsIt) {
    struct Case {
        bool keep;
        uint32_t outcome;
        bool stays;
    };
    // All six pairs of setting and outcome. Keep-on-card matters for a saved shot only: a
    // discarded one leaves the card either way, and one not saved stays either way.
    const Case cases[] = {
        {false, psShotOutcome::kSaved, false},     {false, psShotOutcome::kNotSaved, true},
        {false, psShotOutcome::kDiscarded, false}, {true, psShotOutcome::kSaved, true},
        {true, psShotOutcome::kDiscarded, false},  {true, psShotOutcome::kNotSaved, true},
    };
    ConnectInReleaseMode();
    for (const Case& c : cases) {
        gpcam::SetKeepOnCard(c.keep);
        // Counted afresh for each case because kept shots pile up on the one card. Starting from
        // three old pictures, the six counts are 3, 3, 4, 4, 5 and 5, and the card ends with 6.
        size_t before = camera.CardFiles().size();
        uint32_t word = Shoot();
        ASSERT_NE(word, 0u);
        CMemorySink full;
        ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), 0u);
        ASSERT_EQ(Handled(word, c.outcome), 0u);
        EXPECT_EQ(camera.CardFiles().size(), before + (c.stays ? 1 : 0))
            << "keep " << c.keep << ", outcome " << c.outcome;
        // The second report is refused even where the shot is still on the card, so the refusal
        // does not depend on the file being gone.
        EXPECT_EQ(Handled(word, c.outcome), kInvalidParameter) << "a shot is handled once";
    }
}

TEST_F(GpVirtualCameraTest, ACardThatRefusesTheDeleteKeepsTheShotAndSaysSo) {
    ConnectInReleaseMode();
    uint32_t word = Shoot();
    ASSERT_NE(word, 0u);
    CMemorySink full;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), 0u);
    // Taken after the shot, so it holds the old pictures and the new one; the refused delete must
    // leave exactly this list.
    const std::vector<std::string> files = camera.CardFiles();
    ASSERT_EQ(NewOnCard().size(), 1u);
    camera.Set("refuse_delete", "1");
    // The failed delete is not an error of the command. The user learns of it through a notice
    // instead.
    EXPECT_EQ(Handled(word, psShotOutcome::kSaved), 0u) << "the pictures are safe on disk";
    EXPECT_EQ(camera.CardFiles(), files);
    ASSERT_EQ(notices.size(), 1u);
    // Drops the folders: DCIM/100CANON/IMG_0044.JPG becomes IMG_0044.JPG.
    const std::string name = NewOnCard()[0].substr(NewOnCard()[0].rfind('/') + 1);
    // rfind with position 0 tests how the text starts. The reason after the colon is left open so
    // its wording can vary.
    EXPECT_EQ(notices[0].rfind("Could not delete " + name + " from the camera's card: ", 0), 0u)
        << notices[0];
    // The connection is whole: the next shot goes through.
    camera.Set("refuse_delete", "0");
    EXPECT_NE(Shoot(), 0u);
}

TEST_F(GpVirtualCameraTest, TheCardsFreeSpaceIsWhatTheCameraReports) {
    psCardSpace space{};
    // Connects without release mode first, because the next check is that the command is refused
    // outside it.
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    EXPECT_EQ(connection.Control(psCommand::kGetCardSpace, 0, nullptr, sizeof space, &space),
              gpcam::kNotInReleaseMode);
    ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u) << gpcam::LastErrorText();
    // A buffer of 4 bytes has to be refused for its length, not filled in part.
    EXPECT_EQ(connection.Control(psCommand::kGetCardSpace, 0, nullptr, 4, &space),
              psErr::Llsdk(psErr::INVALID_LENGTH));

    // Changed after connecting, so the answer must reflect the card at the time of asking and not
    // a figure taken at connection.
    camera.Set("card_kb", "3000");
    ASSERT_EQ(connection.Control(psCommand::kGetCardSpace, 0, nullptr, sizeof space, &space), 0u);
    // If the old pictures came to 307200 bytes, that would be 300 KB and 2700 KB would be free.
    // The tolerance of 1 KB allows for rounding to whole kilobytes.
    const double freeKb = 3000 - double(OldBytes()) / 1024;
    EXPECT_NEAR(double(space.dwFreeKilobytes), freeKb, 1.0) << "yesterday's pictures take room";
    EXPECT_EQ(space.dwKeepsShots, 0u);

    // A shot kept on the card takes its room there.
    gpcam::SetKeepOnCard(true);
    // Handled is not called for this shot, so its file is still on the card when the space is read
    // again.
    const uint32_t word = Shoot();
    ASSERT_NE(word, 0u);
    ASSERT_EQ(NewOnCard().size(), 1u);
    const double shotKb = double(camera.CardFile(NewOnCard()[0]).size()) / 1024;
    ASSERT_EQ(connection.Control(psCommand::kGetCardSpace, 0, nullptr, sizeof space, &space), 0u);
    EXPECT_NEAR(double(space.dwFreeKilobytes), freeKb - shotKb, 1.0);
    EXPECT_EQ(space.dwKeepsShots, 1u);
}

TEST_F(GpVirtualCameraTest, AFullCardRefusesTheShotWithAClearMessage) {
    ConnectInReleaseMode();
    camera.Set("card_kb", "16");
    // Sent directly and not through Shoot, which treats any result but 0 as a test failure.
    EXPECT_EQ(connection.Control(psCommand::kRelease), psErr::Llsdk(psErr::DEVICE_MEMORY_FULL));
    EXPECT_NE(gpcam::LastErrorText().find("CompactFlash card"), std::string::npos)
        << gpcam::LastErrorText();
    EXPECT_TRUE(NewOnCard().empty());
    // With room again the next shot goes through.
    camera.Set("card_kb", "65536");
    EXPECT_NE(Shoot(), 0u);
}

TEST_F(GpVirtualCameraTest, ARefusedCaptureFailsThatShotOnly) {
    ConnectInReleaseMode();
    camera.Set("refuse_capture", "1");
    psResult refused = connection.Control(psCommand::kRelease);
    EXPECT_NE(refused, 0u);
    // The exact code is left open. What matters is that it is not the lost-connection code, since
    // the next shot has to work over the same connection.
    EXPECT_NE(refused, kConnectionLost);
    EXPECT_FALSE(gpcam::LastErrorText().empty());
    camera.Set("refuse_capture", "0");
    EXPECT_NE(Shoot(), 0u);
}

// ---- settings and zoom --------------------------------------------------------

TEST_F(GpVirtualCameraTest, EveryMappedSettingReachesTheCamerasBlock) {
    ConnectInReleaseMode();
    psReleaseParams block = ReadBlock();
    // Both mode fields are given the same value; the camera's copy is checked through the first.
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
    // The tables turn a position into the code the block carries, so the checks below compare
    // codes and not positions.
    block.nTv = kTvCodes[31];                     // 1/125
    block.nAv = kAvCodes[10];                     // f/5.6
    block.nIso = kIsoCodes[3];                    // 400
    block.nExposureComp = kCompensationCodes[9];  // +1
    block.nImageSize = psImageSize::kMedium;
    block.nJpegQuality = psQuality::kNormal;
    block.nFlash = psFlash::kOn;
    ASSERT_EQ(WriteBlock(block), 0u) << gpcam::LastErrorText();
    ASSERT_NE(Shoot(), 0u);

    // This is the block the camera held at the release, so it shows that the settings arrived in
    // time for the shot. It is empty if no such block was recorded.
    std::optional<psReleaseParams> released = camera.ReleaseBlock();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->nShootingMode, psShootingMode::kManual);
    EXPECT_EQ(released->nTv, kTvCodes[31]);
    EXPECT_EQ(released->nAv, kAvCodes[10]);
    EXPECT_EQ(released->nIso, kIsoCodes[3]);
    EXPECT_EQ(released->nExposureComp, kCompensationCodes[9]);
    // The test did not set the format; it came from the block read at the start and must survive
    // the write.
    EXPECT_EQ(released->nImageFormat, psImageFormat::kJpeg);
    EXPECT_EQ(released->nImageSize, psImageSize::kMedium);
    EXPECT_EQ(released->nJpegQuality, psQuality::kNormal);
    EXPECT_EQ(released->nFlash, psFlash::kOn) << "the camera fires on 2";
    // Reading the block back gives what was written.
    psReleaseParams again = ReadBlock();
    EXPECT_EQ(again.nTv, block.nTv);
    EXPECT_EQ(again.nFlash, psFlash::kOn);
}

TEST_F(GpVirtualCameraTest, SettingsTheDriverCannotSetAreNamedOnce) {
    ConnectInReleaseMode();
    psReleaseParams block = ReadBlock();
    block.nWhiteBalance = psWhiteBalance::kTungsten;
    block.nMacro = psMacro::kOn;
    block.nContrast = psTone::kHigh;
    ASSERT_EQ(WriteBlock(block), 0u);
    // The three refused fields share one notice, and the write itself still succeeds.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Not applied to this camera: white balance, macro, contrast");
    // The same block again must succeed without repeating the notice.
    ASSERT_EQ(WriteBlock(block), 0u);
    EXPECT_EQ(notices.size(), 1u);
    // Reads the camera's own block, not the driver's answer, to show that the refused value did
    // not reach it.
    EXPECT_EQ(camera.Block().nWhiteBalance, psWhiteBalance::kAuto) << "the camera kept its own";
}

class GpVirtualZoomTest : public GpVirtualCameraTest,
                          public ::testing::WithParamInterface<std::pair<const char*, uint32_t>> {
protected:
    GpVirtualZoomTest() : GpVirtualCameraTest(GetParam().first) {}
};

TEST_P(GpVirtualZoomTest, ZoomMovesTheLensAndReportsTheModelsRange) {
    const uint32_t maximum = GetParam().second;
    ConnectInReleaseMode();
    uint32_t word = 0;
    ASSERT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word), 0u);
    EXPECT_EQ(psZoom::Maximum(word), maximum);
    EXPECT_EQ(psZoom::Position(word), 0u);
    // Noted at position 0, as the baseline that shows whether the lens moved.
    uint16_t wide = camera.Block().nFocalNum;

    // Make takes the maximum first, then the position: 40 and 20 for the G2, 100 and 50 for the
    // Pro90.
    uint32_t wanted = psZoom::Make(maximum, maximum / 2);
    ASSERT_EQ(connection.Control(psCommand::kSetZoomPosition, sizeof wanted, &wanted), 0u)
        << gpcam::LastErrorText();
    ASSERT_EQ(connection.Control(psCommand::kGetZoomPosition, 0, nullptr, sizeof word, &word), 0u);
    EXPECT_EQ(psZoom::Position(word), maximum / 2);
    EXPECT_GT(camera.Block().nFocalNum, wide) << "the lens moved";
    // The block read through the driver must show the new focal length too, not one remembered
    // from before the zoom.
    EXPECT_EQ(ReadBlock().nFocalNum, camera.Block().nFocalNum);
}

INSTANTIATE_TEST_SUITE_P(Models, GpVirtualZoomTest,
                         ::testing::Values(std::pair<const char*, uint32_t>{"G2", 40},
                                           std::pair<const char*, uint32_t>{"Pro90", 100}),
                         [](const auto& param) { return std::string(param.param.first); });

TEST_F(GpVirtualCameraTest, IdentifyGivesTheModelAndTheCamerasOwner) {
    camera.Set("owner", "Ada Lovelace");
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    psIdentity identity{};
    // Called through the driver's operation table with the open connection's handle. It needs a
    // connection but not release mode.
    ASSERT_EQ(connection.driver->pOps->Identify(connection.driver, connection.handle, &identity),
              0u);
    EXPECT_STREQ(identity.szModelName, "PowerShot G2");
    EXPECT_STREQ(identity.szOwner, "Ada Lovelace");
}

// ---- faults ---------------------------------------------------------------------

TEST_F(GpVirtualCameraTest, ACablePulledMidTransferLosesTheConnectionNotTheProgram) {
    ConnectInReleaseMode();
    uint32_t word = Shoot();
    ASSERT_NE(word, 0u);
    // Set once the shot is complete, so the fault strikes the download and not the release.
    camera.Set("unplug_during_download", "1");
    CMemorySink full;
    EXPECT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), kConnectionLost)
        << gpcam::LastErrorText();
    // The announced code is the severity and the event joined by OR, so the wait needs both parts.
    EXPECT_TRUE(connection.WaitForEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost));
    EXPECT_EQ(connection.Control(psCommand::kRelease), kConnectionLost);
    // The shot was never reported as handled, so nothing may have deleted it.
    EXPECT_EQ(NewOnCard().size(), 1u) << "the shot is still on the card";
}

TEST_F(GpVirtualCameraTest, ACameraAnotherProcessHoldsSaysHowToFreeIt) {
    // The child writes to ready once it has tried for the lock; the parent writes to release when
    // the child may go.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::string lock = camera.Folder() + "/usb.lock";
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    // The child leaves through _exit so that it does not run the rest of the tests or the cleanup
    // of objects copied by the fork.
    if (holder == 0) {
        // The other process: claims the camera until told to let go.
        int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        // Answers 'y' only if the file was opened and the lock obtained; the parent stops the test
        // on anything else.
        char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        if (read(release[0], &byte, 1) < 0) _exit(2);
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child has answered, so Connect cannot run before the camera is held.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    EXPECT_EQ(connection.Connect(), kCameraInUse);
    EXPECT_EQ(gpcam::LastErrorText(), gpcam::kCameraInUseText);

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // The lock ends with the process that holds it, so the child must be gone before the second
    // Connect.
    waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    connection.Disconnect();
    EXPECT_EQ(connection.Connect(), 0u) << "free again once the other process is gone";
}

TEST_F(GpVirtualCameraTest, AnInterruptPacketNoCaptureAskedForIsHarmless) {
    ConnectInReleaseMode();
    // The wait that follows allows 600 rounds of 50 ms, about 30 seconds, and ends as soon as the
    // camera logs the packet as read.
    camera.Set("stray_interrupt", "1");
    // The idle poll reads it; the canon library reports an unknown event.
    for (int i = 0; i < 600 && !camera.Saw("stray interrupt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Without this check the shot below could succeed merely because the packet had not been read
    // yet.
    ASSERT_TRUE(camera.Saw("stray interrupt"));
    EXPECT_NE(Shoot(), 0u);
}

TEST_F(GpVirtualCameraTest, AnUnpluggedCameraIsNotFound) {
    camera.Set("unplugged", "1");
    EXPECT_EQ(connection.Connect(), kCameraNotFound);
    EXPECT_NE(gpcam::LastErrorText().find("No camera found on USB"), std::string::npos)
        << gpcam::LastErrorText();
}

// ---- choosing the backend ----------------------------------------------------------

// How often libgphoto2 has listed the bus's ports: once for every detection
// and once to open the camera.
size_t PortLists(const CVirtualCamera& camera) {
    // Counts log lines that are exactly "port list". The log covers the whole test, so callers
    // subtract an earlier count.
    const std::vector<std::string> lines = camera.Commands();
    return size_t(std::count(lines.begin(), lines.end(), "port list"));
}

TEST_F(GpVirtualCameraTest, TheConnectionTakesWhatTheChoiceDetected) {
    CCameraBackendChoice choice;
    std::string description;
    // Forced to libgphoto2, only the connection detects.
    size_t before = PortLists(camera);
    ASSERT_EQ(choice.Choose("gphoto2", &description), gpcam::SetupApi());
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    // Measured here rather than written as a number, so the comparison below holds however many
    // listings one detection and one opening take.
    const size_t forced = PortLists(camera) - before;
    connection.Disconnect();

    before = PortLists(camera);
    ASSERT_EQ(choice.Choose("auto", &description), gpcam::SetupApi()) << description;
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    // Choosing and connecting together may list the ports no more often than the forced connection
    // alone. A second detection inside Connect would raise the count.
    EXPECT_EQ(PortLists(camera) - before, forced) << "detected once, to choose";
    choice.OnConnected(gpcam::SetupApi());
    connection.Disconnect();

    // A camera gone is not found by the choice, and the connection says so
    // without looking again.
    camera.Set("unplugged", "1");
    // Still this backend though the camera is gone, after OnConnected reported it as connected. In
    // the next test a new choice finds no camera and falls back to simcam.
    ASSERT_EQ(choice.Choose("auto", &description), gpcam::SetupApi()) << description;
    // Counted after the choice has looked, so that only listings made by Connect would show up.
    before = PortLists(camera);
    EXPECT_EQ(connection.Connect(), kCameraNotFound);
    EXPECT_NE(gpcam::LastErrorText().find("No camera found on USB"), std::string::npos)
        << gpcam::LastErrorText();
    EXPECT_EQ(PortLists(camera), before);
}

TEST_F(GpVirtualCameraTest, AConnectionNeverTakesWhatAnEarlierChoiceDetected) {
    CCameraBackendChoice choice;
    std::string description;
    camera.Set("unplugged", "1");
    ASSERT_EQ(choice.Choose("auto", &description), simcam::SetupApi()) << description;
    camera.Set("unplugged", "0");
    // Forcing the backend must drop the earlier finding of no camera, or Connect would repeat it
    // although the camera is now plugged in.
    ASSERT_EQ(choice.Choose("gphoto2", &description), gpcam::SetupApi());
    EXPECT_EQ(connection.Connect(), 0u) << "plugged in since: " << gpcam::LastErrorText();
    connection.Disconnect();

    ASSERT_EQ(choice.Choose("auto", &description), gpcam::SetupApi()) << description;
    camera.Set("unplugged", "1");
    // The reverse case: the forced choice must drop a camera that was found earlier and has since
    // been unplugged.
    ASSERT_EQ(choice.Choose("gphoto2", &description), gpcam::SetupApi());
    EXPECT_EQ(connection.Connect(), kCameraNotFound) << "unplugged since";
}

// ---- two cameras -----------------------------------------------------------------

TEST_F(GpVirtualCameraTest, WithTwoCamerasThePortChoosesWhichOne) {
    // The second camera is a different model with its own owner, so the identity read below shows
    // which of the two answered.
    CVirtualCamera second("Pro90");
    second.Set("owner", "Second");
    gpcam::GpDetectedCamera chosen;
    std::string whyNot;
    ASSERT_EQ(gpcam::FindCamera(&chosen, &whyNot), 0u) << whyNot;
    // With no port chosen, detection settles on the lower of the two ports, which belongs to the
    // fixture's camera.
    EXPECT_EQ(chosen.strPort, "usb:001,005") << "the first on the bus";

    gpcam::SetPortOverride("", "usb:001,006");
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    psIdentity identity{};
    ASSERT_EQ(connection.driver->pOps->Identify(connection.driver, connection.handle, &identity),
              0u);
    EXPECT_STREQ(identity.szModelName, "PowerShot Pro90 IS");
    EXPECT_STREQ(identity.szOwner, "Second");
    // The override lives outside the fixture and TearDown does not clear it, so the test puts it
    // back for those that follow.
    gpcam::SetPortOverride("", "");
}

}  // namespace
