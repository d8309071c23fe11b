// Whole shots through the program's own camera link (psCCamera,
// psCReleaseControl, the transfer of every picture) over libgphoto2 and the
// fixture camera library.
#include <gtest/gtest.h>

#include <algorithm>

#include "GpTestSupport.h"
#include "backend/CameraBackend.h"
#include "camera/CCameraLink.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpSetupApi.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "storage/CNamingSettings.h"
#include "storage/GetNextImageName.h"
#include "support/CRecordingOwner.h"
#include "support/CTestEnvironment.h"
#include "support/CiffBuilder.h"

namespace {

// Takes a path as the program names it and converts it to the host's form before reading. The JPEG
// test relies on an empty result for a file that was not saved.
std::vector<uint8_t> ReadHostFile(const std::string& path) {
    std::string bytes = CTestEnvironment::ReadFile(platform::ToHostPath(path));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Sets up a fake camera with a picture and thumbnail for both JPEG and raw shots, and selects the
// libgphoto2 backend. Each test makes the link itself, because some need the camera to fail before
// or after the connection.
class GpCameraLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures differ in size or in the last argument, so a comparison of bytes shows
        // which served file reached the disk.
        thumbnail = gptest::MakeJpeg(160, 120, 5);
        full = gptest::WithExifThumbnail(gptest::MakeJpeg(640, 480, 6), thumbnail);
        thm = gptest::MakeJpeg(160, 120, 7);
        crw = fixtures::CiffBuilder().Add(0x2007, gptest::MakeJpeg(320, 240, 8)).Build();
        camera.Serve("thumb.jpg", thumbnail);
        camera.Serve("full.jpg", full);
        camera.Serve("thumb.thm", thm);
        camera.Serve("full.crw", crw);
        // The setting is written before the backend is selected. Getting gpcam::SetupApi() back
        // proves that the links made later run over libgphoto2.
        ASSERT_TRUE(WriteCameraBackendSetting("gphoto2"));
        std::string description;
        ASSERT_EQ(SelectCameraBackend(&description), gpcam::SetupApi());
    }

    // Takes one shot through the current link, which must exist, and returns the file stem. The
    // stem already ends where the extension begins, so callers append "jpg", "crw" or "thm"
    // directly.
    std::string Shoot(uint8_t format, uint8_t quality) {
        psReleaseParams block{};
        // The block is read first so that the fields not set here go back with the values the
        // camera reported.
        link->GetReleaseParams(&block);
        block.nImageFormat = format;
        block.nJpegQuality = quality;
        block.nImageSize = psImageSize::kLarge;
        link->SetReleaseParams(&block);
        std::string stem = GetNextImageName(naming, "");
        // Counted before the shot, so the wait is for one more finished transfer than there was,
        // also when a test shoots twice.
        size_t before = owner.finished.size();
        link->TakePicture(stem, true);
        EXPECT_TRUE(owner.PumpUntilFinished(before + 1)) << "the shot never finished";
        return stem;
    }

    // Members are destroyed in reverse order: the link goes before the owner it points to, and the
    // owner before the camera and the environment.
    CTestEnvironment env;
    gptest::CFakeCamera camera;
    CRecordingOwner owner;
    CNamingSettings naming;
    std::unique_ptr<CCameraLink> link;
    std::vector<uint8_t> thumbnail, full, thm, crw;
};

TEST_F(GpCameraLinkTest, AJpegShotLandsOnDiskAsTheCameraSentIt) {
    link = std::make_unique<CCameraLink>(&owner, psPortKind::kUsb);
    EXPECT_EQ(link->GetModelIndex(), psModelIndex::kG2);
    std::string stem = Shoot(psImageFormat::kJpeg, psQuality::kFine);
    EXPECT_EQ(ReadHostFile(stem + "jpg"), full);
    EXPECT_TRUE(ReadHostFile(stem + "thm").empty());
    ASSERT_FALSE(owner.finished.empty());
    EXPECT_EQ(owner.finished.back().strError, "");
    // rfind with position 0 tests for a prefix; what follows the comma is left open.
    EXPECT_EQ(
        owner.LastStatus().rfind("Saved image " + platform::ToUserPath(stem + "jpg") + ", ", 0), 0u)
        << owner.LastStatus();
    EXPECT_EQ(owner.nPictures, 1);
    ASSERT_FALSE(owner.progress.empty());
    EXPECT_EQ(owner.progress.back(), 100);

    // Closed here rather than by the fixture, so the camera's call log can still be read
    // afterwards.
    link.reset();
    EXPECT_EQ(camera.Calls().back(), "exit");
}

TEST_F(GpCameraLinkTest, ARawShotSavesTheCrwAndItsThm) {
    link = std::make_unique<CCameraLink>(&owner, psPortKind::kUsb);
    std::string stem = Shoot(psImageFormat::kRaw, psQuality::kRaw);
    // A raw shot leaves two files with one stem, and the .thm holds the served thumb.thm, not
    // thumb.jpg.
    EXPECT_EQ(ReadHostFile(stem + "crw"), crw);
    EXPECT_EQ(ReadHostFile(stem + "thm"), thm);
    EXPECT_EQ(owner.finished.back().strError, "");
}

TEST_F(GpCameraLinkTest, AShotTheCardCannotDeleteIsStillSaved) {
    // The fixture camera library deletes nothing: every delete fails.
    std::vector<std::string> notices;
    // The handler holds a reference to a local vector, so it is removed below before that vector
    // goes out of scope.
    gpcam::SetNoticeHandler([&notices](const std::string& text) { notices.push_back(text); });
    link = std::make_unique<CCameraLink>(&owner, psPortKind::kUsb);
    std::string stem = Shoot(psImageFormat::kJpeg, psQuality::kFine);
    gpcam::SetNoticeHandler({});
    EXPECT_EQ(ReadHostFile(stem + "jpg"), full);
    EXPECT_EQ(owner.finished.back().strError, "");
    EXPECT_EQ(owner.LastStatus().rfind("Saved image ", 0), 0u) << owner.LastStatus();
    // A failed delete must not count as a lost connection.
    EXPECT_TRUE(link->IsAlive());
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const std::string& text) {
        return text.rfind("Could not delete IMG_0001.JPG from the camera's card: ", 0) == 0;
    })) << "the card keeps it, and the user is told";
}

TEST_F(GpCameraLinkTest, ALostCameraIsReportedAndTeardownSendsNothing) {
    link = std::make_unique<CCameraLink>(&owner, psPortKind::kUsb);
    // Set only after the link is up, so the connection succeeds and the failure comes while
    // waiting for camera events.
    camera.Set("fail.event", "-52");  // GP_ERROR_IO_USB_FIND
    ASSERT_TRUE(owner.window.PumpUntil([&] { return !owner.errors.empty(); }));
    EXPECT_EQ(owner.errors.front(), "USB connection to camera lost.");
    EXPECT_FALSE(link->IsAlive());
    // Shutdown and the destructor both run, and together they must close the connection once.
    link->Shutdown();
    link.reset();
    // Only the close of the connection reached the camera library: no
    // leave-release-mode command went to a camera that has gone.
    std::vector<std::string> calls = camera.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "exit"), 1);
    EXPECT_EQ(calls.back(), "exit");
}

TEST_F(GpCameraLinkTest, ACameraInUseFailsTheConnection) {
    camera.Set("fail.init", "-53");  // GP_ERROR_IO_USB_CLAIM
    EXPECT_ANY_THROW(CCameraLink(&owner, psPortKind::kUsb));
    // The serial attempt follows the USB one, and the advice on freeing the camera must still be
    // in the error text after both.
    EXPECT_ANY_THROW(CCameraLink(&owner, psPortKind::kSerial));
    EXPECT_NE(gpcam::LastErrorText().find("gio mount -s gphoto2"), std::string::npos);
}

}  // namespace
