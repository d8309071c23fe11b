// The shooting controller, as the window drives it, over Debian's canon
// camera library and the virtual PowerShot: a camera that stayed on, with a
// card that already holds yesterday's pictures. What the user reads when the
// cable comes out, and what is saved (and deleted from the card) when the
// camera library hands back something other than the shot just taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CRecordingView.h"
#include "VirtualCamera.h"
#include "backend/CameraBackend.h"
#include "controller/CShootingController.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "imaging/CExifAttributes.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "shooting/CShootingControls.h"
#include "support/CRecordingMessageBox.h"
#include "support/CSmallDisk.h"
#include "support/CTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;
constexpr auto npos = std::string::npos;

class GpVirtualControllerTest : public ::testing::Test {
protected:
    // The backend is linked in (GpTestSupport), so its notices and texts
    // are this test's.
    static void SetUpTestSuite() { gptest::UseVirtualUsb(); }

    void SetUp() override {
        // Three pictures of yesterday's, IMG_0041 to IMG_0043, at 1/250 f/4.
        camera.Set("card_pictures", "3");
        camera.Set("first_file_number", "41");
        ASSERT_TRUE(WriteCameraBackendSetting("gphoto2"));
        std::string description;
        SelectCameraBackend(&description);
        gpcam::SetNoticeHandler([this](const std::string& text) { notices.push_back(text); });
    }
    void TearDown() override {
        controller.Close();
        gpcam::SetNoticeHandler({});
        gpcam::SetKeepOnCard(false);
    }

    bool Shoot() {
        const size_t before = view.finished.size();
        if (!controller.Release(false)) return false;
        return window.PumpUntil([&] { return view.finished.size() > before; });
    }

    // Every message the user was shown: boxes and the view's errors.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts = view.errors;
        for (const CShownBox& box : messageBox.boxes) texts.push_back(box.strText);
        return texts;
    }

    Files SavedFiles() const {
        Files files;
        const fs::path base = env.Home() + "/V1Azudar";
        if (!fs::exists(base)) return files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base))
            if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string SavedPath(const std::string& name) const {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(env.Home() + "/V1Azudar"))
            if (entry.path().filename() == name) return entry.path().string();
        return {};
    }

    CTestEnvironment env;
    gptest::CVirtualCamera camera;
    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
    CRecordingView view;
    CShootingController controller{view, messageBox, &window};
    std::vector<std::string> notices;
    const Files m_old = {"DCIM/100CANON/IMG_0041.JPG", "DCIM/100CANON/IMG_0042.JPG",
                         "DCIM/100CANON/IMG_0043.JPG"};
};

TEST_F(GpVirtualControllerTest, ACablePulledWithTheWindowOpenIsSaidOnce) {
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    camera.Set("unplugged", "1");
    // The idle poll finds the camera gone.
    ASSERT_TRUE(window.PumpUntil([&] { return !Messages().empty(); }, std::chrono::seconds(30)));
    window.PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    // The user then presses Release and moves the zoom, as one does.
    controller.Release(false);
    controller.UpdateZoom();
    window.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Messages(), std::vector<std::string>{"USB connection to camera lost."});
}

// A time-lapse through canon.so had "not saved: PowerShot SDK Exception
// (0x02000002)": the canon library words a camera gone mid-release as an
// OS failure.
TEST_F(GpVirtualControllerTest, ACablePulledDuringTheReleaseIsALostConnection) {
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    camera.Set("unplug_during_release", "1");
    controller.Release(false);
    ASSERT_TRUE(window.PumpUntil([&] { return !view.finished.empty(); }));
    window.PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(view.finished.back().strError, "USB connection to camera lost.");
    EXPECT_EQ(Messages(), std::vector<std::string>{"USB connection to camera lost."});
    EXPECT_EQ(camera.CardFiles(), m_old);
    // Pressed again, Release says nothing more and asks nothing of the camera.
    controller.Release(false);
    window.PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(controller.IsBusy());
}

// ---- pictures the card lists or sends wrong ---------------------------------------

bool Holds(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(part) != npos; });
}

TEST_F(GpVirtualControllerTest, ACardEntryWithAnUnusableSizeIsSaidInASentence) {
    struct Case {
        const char* listed;
        const char* said;
    };
    const Case cases[] = {
        {"0",
         "The camera's card lists IMG_0044.JPG with 0 bytes: its entry on the card is empty or "
         "damaged, so the picture cannot be fetched. It stays on the card."},
        {"4000000000",
         "The camera's card lists IMG_0045.JPG with 4000000000 bytes, more than the whole card "
         "holds (65536 KB): its entry on the card is damaged, so the picture cannot be fetched. "
         "It stays on the card."},
    };
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    camera.Set("listed_size", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        camera.Set("listed_size", c.listed);
        const size_t before = camera.CardFiles().size();
        ASSERT_TRUE(Shoot());
        EXPECT_EQ(view.finished.back().strError, c.said);
        EXPECT_TRUE(Holds(Messages(), c.said)) << testing::PrintToString(Messages());
        EXPECT_TRUE(SavedFiles().empty());
        EXPECT_EQ(camera.CardFiles().size(), before + 1) << "the picture stays on the card";
    }
}

TEST_F(GpVirtualControllerTest, APictureCutShortIsKeptAsPartialAndStaysOnTheCard) {
    struct Case {
        const char* fault;
        const char* said;
    };
    const Case cases[] = {
        {"short_download", "IMG_0044.JPG arrived cut short: "},
        {"cut_picture",
         "IMG_0045.JPG arrived cut short: the picture ends before its end-of-image marker. What "
         "arrived is kept as a .partial file; the picture stays on the card."},
    };
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    Files kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        camera.Set(c.fault, "1");
        const size_t before = camera.CardFiles().size();
        ASSERT_TRUE(Shoot());
        EXPECT_NE(view.finished.back().strError.find(c.said), npos)
            << view.finished.back().strError;
        EXPECT_TRUE(Holds(Messages(), c.said)) << testing::PrintToString(Messages());
        kept.push_back("IMG_" + std::string(kept.empty() ? "0001" : "0002") + ".jpg.partial");
        EXPECT_EQ(SavedFiles(), kept) << "no picture is saved under the shot's name";
        EXPECT_EQ(camera.CardFiles().size(), before + 1) << "the picture stays on the card";
    }
    // What the partial file holds is what arrived: the start of the card's file.
    const std::vector<uint8_t> partial = gptest::ReadFileBytes(SavedPath("IMG_0001.jpg.partial"));
    const std::vector<uint8_t> onCard = camera.CardFile("DCIM/100CANON/IMG_0044.JPG");
    ASSERT_LT(partial.size(), onCard.size());
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), onCard.begin()));
}

// A shot leaves the card only once its picture, and a raw shot's THM, are
// whole on the disk: a disk too small for them keeps the shot on the card.
TEST_F(GpVirtualControllerTest, AShotThatCannotBeSavedWholeStaysOnTheCard) {
    CSmallDisk disk(env.Home() + "/V1Azudar", 96 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    struct Case {
        int sizeQuality;
        const char* name;
        Files onCard;
    };
    const Case cases[] = {
        {2, "large fine JPEG", {"DCIM/100CANON/IMG_0044.JPG"}},
        {0, "CCD raw", {"DCIM/100CANON/CRW_0045.CRW", "DCIM/100CANON/CRW_0045.THM"}},
    };
    Files card = m_old;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.Controls().nSizeQuality = c.sizeQuality;
        messageBox.boxes.clear();
        ASSERT_TRUE(Shoot());
        EXPECT_EQ(view.finished.back().strError, "Error: disk full\n");
        card.insert(card.end(), c.onCard.begin(), c.onCard.end());
        std::sort(card.begin(), card.end());
        EXPECT_EQ(camera.CardFiles(), card) << "nothing deleted that is not whole on the disk";
        for (const std::string& file : SavedFiles()) {
            EXPECT_NE(file.find(".partial"), npos) << file << " is no picture";
            fs::remove(SavedPath(file));  // room for the next case
        }
    }
}

// ---- the picture saved is the shot just taken --------------------------------

class GpVirtualNewShotTest : public GpVirtualControllerTest {
protected:
    // Manual, 1/60 s, f/8.0, ISO 400: unlike yesterday's 1/250 s at f/4.0.
    void SetManualExposure() {
        CShootingControls& controls = controller.Controls();
        controls.nMode = shootingMode::kManual;
        controls.nTv = 28;
        controls.nAv = 13;
        controls.nIso = 3;
    }
    std::string SummaryOf(const std::string& name) const {
        const std::vector<uint8_t> bytes = gptest::ReadFileBytes(SavedPath(name));
        return CExifAttributes(bytes.data(), uint32_t(bytes.size())).GetSummaryText();
    }
};

TEST_F(GpVirtualNewShotTest, AShotOntoACardThatHoldsPicturesIsSavedWithItsSettings) {
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    SetManualExposure();
    ASSERT_TRUE(Shoot());
    EXPECT_EQ(view.finished.back().strError, "");
    ASSERT_EQ(SavedFiles(), Files{"IMG_0001.jpg"});
    EXPECT_EQ(SummaryOf("IMG_0001.jpg"), "1/60 sec, f/8");
    EXPECT_EQ(camera.CardFiles(), m_old) << "the shot left the card once saved, nothing else";
    EXPECT_TRUE(camera.Saw("delete D:\\DCIM\\100CANON\\IMG_0044.JPG"));
}

// The fault the canon library is open to: folder entries whose time moves
// make it take the first picture of the folder for the new one.
TEST_F(GpVirtualNewShotTest, AnOlderPictureTheCameraLibraryNamesIsNotTakenForTheShot) {
    camera.Set("folder_times_move", "1");
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    SetManualExposure();
    ASSERT_TRUE(Shoot());
    EXPECT_EQ(view.finished.back().strError, "");
    ASSERT_EQ(SavedFiles(), Files{"IMG_0001.jpg"});
    EXPECT_EQ(SummaryOf("IMG_0001.jpg"), "1/60 sec, f/8") << "the new shot, not yesterday's";
    EXPECT_EQ(camera.CardFiles(), m_old) << "yesterday's pictures all stay on the card";
    EXPECT_TRUE(std::any_of(
        notices.begin(), notices.end(),
        [](const std::string& text) {
            return text ==
                   "The shot is IMG_0044.JPG: the camera library named IMG_0041.JPG, which "
                   "was on the card before the shutter was released, as the picture just "
                   "taken, and it stays on the card.";
        }))
        << testing::PrintToString(notices) << testing::PrintToString(camera.Commands());
}

TEST_F(GpVirtualNewShotTest, AReleaseThatAddsNoPictureSavesNothingAndSaysSo) {
    ASSERT_TRUE(controller.Connect()) << gpcam::LastErrorText();
    camera.Set("store_nothing", "1");
    controller.Release(false);
    ASSERT_TRUE(window.PumpUntil([&] { return !view.finished.empty(); }));
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_EQ(camera.CardFiles(), m_old);
    const std::string sentence =
        "The camera library did not name the picture just taken, and the card shows no new "
        "picture: nothing was saved for this shot, and every picture stays on the card.";
    EXPECT_EQ(gpcam::LastErrorText(), sentence)
        << testing::PrintToString(Messages()) << testing::PrintToString(notices);
    EXPECT_TRUE(std::find(notices.begin(), notices.end(), sentence) != notices.end());
    // The camera is fine: the next shot is saved.
    ASSERT_TRUE(Shoot());
    EXPECT_EQ(SavedFiles(), Files{"IMG_0001.jpg"});
}

}  // namespace
