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
#include "support/CRecordingMessageBox.h"
#include "support/CTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;
constexpr auto npos = std::string::npos;

class GpVirtualControllerTest : public ::testing::Test {
protected:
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

}  // namespace
