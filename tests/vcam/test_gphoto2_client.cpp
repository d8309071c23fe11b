// Debian's gphoto2 program, a client nobody here wrote, against the virtual
// PowerShot through Debian's unmodified canon camera library: each case is
// what a user of a real G2 sees, run as separate gphoto2 processes on a
// camera that stays switched on between them and whose card already holds
// pictures from the day before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CChildProcess.h"
#include "VirtualCamera.h"
#include "support/CTempFolder.h"

namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;
constexpr auto npos = std::string::npos;
constexpr const char* kGphoto2 = "/usr/bin/gphoto2";

// The width and height in a JPEG's start-of-frame segment, {0, 0} if none.
std::pair<int, int> JpegSize(const std::vector<uint8_t>& jpeg) {
    size_t at = 2;
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (marker >= 0xC0 && marker <= 0xC3)
            return {jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6]};
        at += 2 + length;
    }
    return {0, 0};
}

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The Exif date of a picture taken today, as the camera writes it.
std::string TodayInExif() {
    char text[16];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y:%m:%d ", &local);
    return text;
}

class Gphoto2ClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gptest::UseVirtualUsb(); }

    Gphoto2ClientTest() {
        // Three pictures of yesterday's, IMG_0041 to IMG_0043, are on the card.
        m_camera.Set("card_pictures", "3");
        m_camera.Set("first_file_number", "41");
        m_camera.Set("owner", "Grace Hopper");
    }

    // gphoto2 run in the test's folder, with a home of its own.
    CChildResult Run(std::vector<std::string> arguments) const {
        std::vector<std::string> environment = {"HOME=" + m_work.Path(), "LANG=C", "LC_ALL=C",
                                                "PWD=" + m_work.Path()};
        if (std::strlen(VCAM_SANITIZER_PRELOAD) > 0) {
            // gphoto2 itself is not instrumented; its leaks are not ours.
            environment.push_back(std::string("LD_PRELOAD=") + VCAM_SANITIZER_PRELOAD);
            environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        }
        CChildProcess child(kGphoto2, arguments, environment);
        return child.Wait();
    }
    // Saving into `folder` under the camera's names.
    CChildResult RunIn(const std::string& folder, const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = {"--filename", folder + "/%f.%C"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Run(all);
    }
    std::vector<uint8_t> Saved(const std::string& name) const {
        return gptest::ReadFileBytes(m_work / name);
    }
    Files SavedFiles() const {
        Files files;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_work.Path()))
            if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Switches the camera on the first time, as the first gphoto2 run would.
    Files CardAfterFirstLook() const {
        CChildResult run = Run({"--list-files"});
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        return m_camera.CardFiles();
    }

    gptest::CVirtualCamera m_camera;
    CTempFolder m_work;
    const Files m_old = {"DCIM/100CANON/IMG_0041.JPG", "DCIM/100CANON/IMG_0042.JPG",
                         "DCIM/100CANON/IMG_0043.JPG"};
};

TEST_F(Gphoto2ClientTest, DetectsTheCameraAndSummarisesIt) {
    CChildResult run = Run({"--auto-detect"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Canon PowerShot G2"), npos) << run.strOut;
    EXPECT_NE(run.strOut.find("usb:001,005"), npos) << run.strOut;

    run = Run({"--summary"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    for (const char* line : {"Model: Canon:PowerShot G2", "Owner: Grace Hopper",
                             "Drive D:", "Power status: AC adapter"})
        EXPECT_NE(run.strOut.find(line), npos) << line << "\n" << run.strOut;
}

TEST_F(Gphoto2ClientTest, ListsThePicturesAlreadyOnTheCard) {
    CChildResult run = Run({"--list-files"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("There are 3 files in folder '/DCIM/100CANON'"), npos) << run.strOut;
    for (const char* name : {"IMG_0041.JPG", "IMG_0042.JPG", "IMG_0043.JPG"})
        EXPECT_NE(run.strOut.find(name), npos) << name << "\n" << run.strOut;
    EXPECT_EQ(m_camera.CardFiles(), m_old);
}

// On a card that is not empty the canon library compares the listings
// before and after the release: only the new picture may differ.
TEST_F(Gphoto2ClientTest, CaptureAndDownloadBringsTheNewShotAndDeletesOnlyIt) {
    ASSERT_EQ(CardAfterFirstLook(), m_old);
    std::vector<std::vector<uint8_t>> oldBytes;
    for (const std::string& file : m_old) oldBytes.push_back(m_camera.CardFile(file));

    CChildResult run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_EQ(SavedFiles(), Files{"IMG_0044.JPG"}) << run.strOut;
    const std::vector<uint8_t> saved = Saved("IMG_0044.JPG");
    EXPECT_TRUE(Holds(saved, TodayInExif())) << "taken now, not yesterday";
    EXPECT_EQ(JpegSize(saved), (std::pair<int, int>{2272, 1704}));
    EXPECT_EQ(m_camera.CardFiles(), m_old) << "the new shot left the card, the old ones stayed";
    for (size_t i = 0; i < m_old.size(); ++i) EXPECT_EQ(m_camera.CardFile(m_old[i]), oldBytes[i]);

    // With --keep the card keeps it: the file saved is the card's, byte for byte.
    run = RunIn(m_work.Path(), {"--capture-image-and-download", "--keep"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(Saved("IMG_0045.JPG"), m_camera.CardFile("DCIM/100CANON/IMG_0045.JPG"));
}

TEST_F(Gphoto2ClientTest, PreviewBringsAThumbnailAndLeavesTheCardAlone) {
    ASSERT_EQ(CardAfterFirstLook(), m_old);
    CChildResult run = Run({"--filename", m_work / "preview.jpg", "--capture-preview"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_EQ(SavedFiles().size(), 1u);
    const std::vector<uint8_t> preview = Saved(SavedFiles()[0]);
    EXPECT_EQ(JpegSize(preview), (std::pair<int, int>{160, 120}));
    EXPECT_TRUE(Holds(preview, TodayInExif()));
    EXPECT_EQ(m_camera.CardFiles(), m_old) << "a preview is never stored on the card";
    EXPECT_TRUE(m_camera.Saw("shot to the host"));

    // The camera is ready for a stored shot straight after.
    run = RunIn(m_work.Path(), {"--capture-image-and-download", "--keep"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_TRUE(fs::exists(m_work / "IMG_0044.JPG")) << run.strOut;
}

TEST_F(Gphoto2ClientTest, ThumbnailIsTheOneInThePicturesExifBlock) {
    CChildResult run = RunIn(m_work.Path(), {"--folder", "/DCIM/100CANON", "--get-thumbnail", "2"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_EQ(SavedFiles().size(), 1u) << run.strOut;
    const std::vector<uint8_t> thumbnail = Saved(SavedFiles()[0]);
    EXPECT_EQ(JpegSize(thumbnail), (std::pair<int, int>{160, 120}));
    const std::vector<uint8_t> picture = m_camera.CardFile(m_old[1]);
    const std::vector<uint8_t> body(thumbnail.begin() + 2, thumbnail.end());
    EXPECT_TRUE(std::search(picture.begin(), picture.end(), body.begin(), body.end()) !=
                picture.end())
        << "the thumbnail comes out of IMG_0042.JPG itself";
}

TEST_F(Gphoto2ClientTest, DownloadsAndDeletesOneFile) {
    CChildResult run = RunIn(m_work.Path(), {"--folder", "/DCIM/100CANON", "--get-file", "2"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_EQ(SavedFiles(), Files{"IMG_0042.JPG"});
    EXPECT_EQ(Saved("IMG_0042.JPG"), m_camera.CardFile(m_old[1]));

    run = Run({"--folder", "/DCIM/100CANON", "--delete-file", "2"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(m_camera.CardFiles(), (Files{m_old[0], m_old[2]}));
}

// "File No. Reset" off: an emptied card does not bring IMG_0001 back, and
// a folder whose numbers have run out gives way to the next one.
TEST_F(Gphoto2ClientTest, NumbersGoOnFromTheCamerasMemory) {
    CChildResult run = Run({"--recurse", "--delete-all-files", "--folder", "/DCIM/100CANON"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_TRUE(m_camera.CardFiles().empty());
    run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(SavedFiles(), Files{"IMG_0044.JPG"});
    run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(SavedFiles(), (Files{"IMG_0044.JPG", "IMG_0045.JPG"}));
}

TEST_F(Gphoto2ClientTest, AFullFolderGivesWayToTheNext) {
    gptest::CVirtualCamera camera;
    camera.Set("card_pictures", "2");
    camera.Set("first_file_number", "98");
    camera.Set("port", "usb:001,009");
    CChildResult run =
        RunIn(m_work.Path(), {"--port", "usb:001,009", "--capture-image-and-download", "--keep"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(camera.CardFiles(), (Files{"DCIM/100CANON/IMG_0098.JPG", "DCIM/100CANON/IMG_0099.JPG",
                                         "DCIM/101CANON/IMG_0100.JPG"}));
    EXPECT_EQ(Saved("IMG_0100.JPG"), camera.CardFile("DCIM/101CANON/IMG_0100.JPG"))
        << "found in the folder made for it";
}

// The camera stays on between processes: what one run set, the next finds,
// and the next shot is taken with it.
TEST_F(Gphoto2ClientTest, SettingsStayBetweenTwoProcesses) {
    CChildResult run = Run({"--set-config", "ownername=Ada Lovelace", "--set-config", "zoom=20",
                            "--set-config", "shootingmode=M", "--set-config", "shutterspeed=1/60",
                            "--set-config", "aperture=8", "--set-config", "iso=400"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;

    run = Run({"--get-config", "ownername", "--get-config", "zoom", "--get-config", "shutterspeed",
               "--get-config", "aperture", "--get-config", "iso"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    for (const char* current :
         {"Current: Ada Lovelace", "Current: 20", "Current: 1/60", "Current: 8", "Current: 400"})
        EXPECT_NE(run.strOut.find(current), npos) << current << "\n" << run.strOut;

    run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    const std::vector<uint8_t> saved = Saved("IMG_0044.JPG");
    EXPECT_TRUE(Holds(saved, "Ada Lovelace")) << "the owner in the maker note";
    std::optional<psReleaseParams> released = m_camera.ReleaseBlock();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->nShootingMode, psShootingMode::kManual);
    EXPECT_EQ(released->nTv, kTvCodes[28]) << "1/60";
    EXPECT_EQ(released->nIso, kIsoCodes[3]) << "400";
}

// Switched off and on, the camera wakes up again, the lens is back at its
// widest; the settings, the owner and the file number stay in its memory.
TEST_F(Gphoto2ClientTest, APowerCycleRetractsTheLensAndKeepsTheRest) {
    CChildResult run = Run({"--set-config", "zoom=30", "--set-config", "ownername=Ada"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    m_camera.Set("power_cycle", "1");
    run = Run({"--get-config", "zoom", "--get-config", "ownername"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("Current: 0\n"), npos) << run.strOut;
    EXPECT_NE(run.strOut.find("Current: Ada\n"), npos) << run.strOut;
    EXPECT_TRUE(m_camera.Saw("power cycle"));
    run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(SavedFiles(), Files{"IMG_0044.JPG"});
}

// A camera that stops answering: gphoto2 gives up on it with libgphoto2's
// timeout error (after the short wait the test sets, not a real camera's
// seconds); the camera still answers nothing in the next process, and
// after a reset of its device it answers and shoots again.
TEST_F(Gphoto2ClientTest, AHungCameraTimesOutUntilItsDeviceIsReset) {
    ASSERT_EQ(CardAfterFirstLook(), m_old);
    m_camera.Set("hang_ms", "20");
    m_camera.Set("hang_after", "0");
    for (int run = 0; run < 2; ++run) {
        CChildResult hung = Run({"--summary"});
        EXPECT_NE(hung.nExitCode, 0) << hung.strOut;
        EXPECT_NE((hung.strOut + hung.strErr).find("Timeout"), npos) << hung.strOut << hung.strErr;
    }
    EXPECT_TRUE(m_camera.Saw("stopped answering"));
    m_camera.ResetUsb();
    CChildResult run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(SavedFiles(), Files{"IMG_0044.JPG"});
    EXPECT_TRUE(m_camera.Saw("usb reset"));
}

// Answering a set number of transfers first, the camera stops in the middle
// of a capture: the shot is on the card, the listing after it times out and
// gphoto2 saves nothing. (Fifty control and bulk transfers after the first look are
// the canon library's opening, the release and the listing after it.)
TEST_F(Gphoto2ClientTest, ACameraThatHangsAfterTheReleaseFailsTheCapture) {
    ASSERT_EQ(CardAfterFirstLook(), m_old);
    m_camera.Set("hang_ms", "20");
    m_camera.Set("hang_after", "50");
    CChildResult run = RunIn(m_work.Path(), {"--capture-image-and-download"});
    // gphoto2 says so and exits 0 all the same; -10 is libgphoto2's timeout.
    EXPECT_NE(run.strErr.find("ERROR: Could not capture image."), npos) << run.strErr;
    EXPECT_NE(run.strErr.find("returned -10"), npos) << run.strErr;
    EXPECT_TRUE(m_camera.Saw("shot IMG_0044"));
    EXPECT_TRUE(m_camera.Saw("stopped answering"));
    Files card = m_old;
    card.push_back("DCIM/100CANON/IMG_0044.JPG");
    EXPECT_EQ(m_camera.CardFiles(), card);
    EXPECT_TRUE(SavedFiles().empty());
}

}  // namespace
