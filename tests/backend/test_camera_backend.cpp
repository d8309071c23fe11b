// Choosing the camera backend from the user's setting.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GpTestSupport.h"
#include "backend/CCameraSettings.h"
#include "backend/CameraBackend.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpDebugLog.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpSetupApi.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "psdk/psCCamera.h"
#include "psdk/psCException.h"
#include "simcam/SimCamera.h"
#include "support/CTestEnvironment.h"

namespace {

// Checks which setup library a setting leads to, how a connected real camera changes later
// choices, and how the settings survive the registry. The choice is tried at three levels: the
// plain function, a CCameraBackendChoice with a detector the test controls, and the program's own
// choice with a fake camera on USB. Selecting comes first and noting the connection second; from
// then on "auto" stays with libgphoto2 until Forget is called. The last tests store settings,
// spoil single values in the registry, and put settings in force to see their effect on the card,
// log and port options.
class CameraBackendTest : public ::testing::Test {
protected:
    CTestEnvironment env;
};

TEST_F(CameraBackendTest, TheSettingForcesOrDetects) {
    struct Case {
        const char* setting;
        bool cameraOnUsb;
        const psSetupApi* expected;
        const char* description;
    };
    // The first row has a camera on USB and still expects the simulated one, so a forced setting
    // beats detection. The last row shows that an unknown word is treated like "auto".
    const Case cases[] = {
        {"simulated", true, simcam::SetupApi(), "simulated camera"},
        {"Simulated", false, simcam::SetupApi(), "simulated camera"},
        {"gphoto2", false, gpcam::SetupApi(), "libgphoto2"},
        {"libgphoto2", false, gpcam::SetupApi(), "libgphoto2"},
        {"auto", false, simcam::SetupApi(), "simulated camera (no camera on USB)"},
        {"auto", true, gpcam::SetupApi(), "libgphoto2 (PowerShot G2)"},
        {"something else", true, gpcam::SetupApi(), "libgphoto2 (PowerShot G2)"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the fake camera is gone again before the next row,
        // which may expect none on USB.
        std::unique_ptr<gptest::CFakeCamera> camera;
        if (c.cameraOnUsb) camera = std::make_unique<gptest::CFakeCamera>();
        std::string description;
        EXPECT_EQ(ChooseCameraBackend(c.setting, &description), c.expected) << c.setting;
        EXPECT_EQ(description, c.description) << c.setting;
    }
}

TEST_F(CameraBackendTest, OnceARealCameraConnectedAutoNeverFallsBackToTheSimulatedCamera) {
    bool onUsb = true;
    // The detector captures onUsb by reference, so each later change of the flag alters what the
    // next Choose finds.
    CCameraBackendChoice choice([&onUsb](std::string* model) {
        *model = "PowerShot G2";
        return onUsb;
    });
    std::string description;
    // Before a real camera has connected, a camera that is not there is the
    // simulated one, as at start.
    onUsb = false;
    EXPECT_EQ(choice.Choose("auto", &description), simcam::SetupApi());
    // Noting a simulated connection must not fix the choice; only a real one does, as the steps
    // below show.
    choice.OnConnected(simcam::SetupApi());
    EXPECT_EQ(choice.Choose("auto", &description), simcam::SetupApi());

    onUsb = true;
    EXPECT_EQ(choice.Choose("auto", &description), gpcam::SetupApi());
    choice.OnConnected(gpcam::SetupApi());
    EXPECT_TRUE(choice.RealCameraConnected());
    // It powers itself off between shots: still libgphoto2, which finds no camera.
    onUsb = false;
    // With onUsb false this same call gave the simulated camera earlier; the noted real connection
    // is the only difference.
    EXPECT_EQ(choice.Choose("auto", &description), gpcam::SetupApi());
    EXPECT_EQ(description, "libgphoto2 (PowerShot G2 not found on USB)");
    // What the user forces still holds.
    EXPECT_EQ(choice.Choose("simulated", &description), simcam::SetupApi());
    // Choosing again starts afresh.
    choice.Forget();
    EXPECT_EQ(choice.Choose("auto", &description), simcam::SetupApi());
}

TEST_F(CameraBackendTest, AReconnectionToAVanishedRealCameraIsNoCamera) {
    // The program's own choice, with libgphoto2's detection of a fake G2.
    ASSERT_TRUE(WriteCameraBackendSetting("auto"));
    // Clears any connection noted earlier in the program's own choice, so that detection alone
    // decides the first selection.
    ProgramBackendChoice().Forget();
    auto camera = std::make_unique<gptest::CFakeCamera>();
    std::string description;
    ASSERT_EQ(SelectCameraBackend(&description), gpcam::SetupApi()) << description;
    // Has to come after the selection and while libgphoto2 is the selected library, because it
    // takes no argument saying which one connected.
    NoteCameraConnected();
    // Destroying the fake takes the camera off USB, which stands for a camera that switched itself
    // off.
    camera.reset();
    EXPECT_EQ(SelectCameraBackend(&description), gpcam::SetupApi()) << description;
    EXPECT_EQ(psSelectedSetupLibrary(), gpcam::SetupApi());
    // The connection must fail here; a success would mean that the simulated camera had quietly
    // taken the real one's place.
    EXPECT_THROW(psCCamera(psPortKind::kUsb, nullptr), psCException);
    // Forgetting lets the same missing camera lead to the simulated one again, and leaves no noted
    // connection behind in the program's choice.
    ProgramBackendChoice().Forget();
    EXPECT_EQ(SelectCameraBackend(&description), simcam::SetupApi());
}

TEST_F(CameraBackendTest, TheSettingLivesInTheUserHive) {
    EXPECT_EQ(ReadCameraBackendSetting(), "auto");
    ASSERT_TRUE(WriteCameraBackendSetting("gphoto2"));
    EXPECT_EQ(ReadCameraBackendSetting(), "gphoto2");

    std::string description;
    EXPECT_EQ(SelectCameraBackend(&description), gpcam::SetupApi());
    EXPECT_EQ(psSelectedSetupLibrary(), gpcam::SetupApi());
    EXPECT_EQ(description, "libgphoto2");

    // A value of another type reads as the default.
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath,
                                       platform::KEY_ALL_ACCESS, &key),
              platform::ERROR_SUCCESS);
    // The number overwrites the stored "gphoto2" under the same value name, so the "auto" read
    // below cannot be the old text.
    uint32_t number = 1;
    ASSERT_EQ(platform::RegSetValueEx(key, kCameraBackendValueName, platform::REG_DWORD, &number,
                                      sizeof number),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    EXPECT_EQ(ReadCameraBackendSetting(), "auto");
    // The description is optional, and null is accepted. The unreadable setting counts as "auto",
    // which finds no camera on USB here.
    EXPECT_EQ(SelectCameraBackend(nullptr), simcam::SetupApi());
}

TEST_F(CameraBackendTest, TheCameraSettingsKeepTheirDefaultsForValuesTheyCannotTake) {
    EXPECT_EQ(LoadCameraSettings(), CCameraSettings{});
    ASSERT_TRUE(SaveCameraSettings({"simulated", true, 90}));
    EXPECT_EQ(LoadCameraSettings(), (CCameraSettings{"simulated", true, 90}));
    EXPECT_EQ(ReadCameraBackendSetting(), "simulated");

    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath,
                                       platform::KEY_ALL_ACCESS, &key),
              platform::ERROR_SUCCESS);
    // One above the largest accepted value, the nearest number that has to be refused.
    const uint32_t tooLong = kMaxKeepGoingMinutes + 1;
    ASSERT_EQ(platform::RegSetValueEx(key, "KeepGoingMinutes", platform::REG_DWORD, &tooLong,
                                      sizeof tooLong),
              platform::ERROR_SUCCESS);
    // The size of 2 counts the character and its terminating zero. The text "1" must not be taken
    // for true, as the value has the wrong type.
    ASSERT_EQ(platform::RegSetValueEx(key, "KeepGoing", platform::REG_SZ, "1", 2),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    // Each value falls back by itself: the backend keeps "simulated", while the flag returns to
    // false and the minutes to 10 instead of being clamped to the maximum.
    EXPECT_EQ(LoadCameraSettings(), (CCameraSettings{"simulated", false, 10}));
}

TEST_F(CameraBackendTest, TheRealCameraSettingsAreStoredAndPutInForce) {
    CCameraSettings settings;
    settings.strPort = "usb:001,006";
    settings.bKeepOnCard = true;
    const std::string log = env.Home() + "/camera.log";
    settings.strDebugLog = platform::FromHostPath(log);
    ASSERT_TRUE(SaveCameraSettings(settings));
    EXPECT_EQ(LoadCameraSettings(), settings);

    platform::CDebugCapture stderrLines;  // where trace lines went before the log
    std::string error;
    ASSERT_TRUE(ApplyRealCameraSettings(settings, &error)) << error;
    EXPECT_TRUE(gpcam::KeepOnCard());
    EXPECT_TRUE(gpcam::IsDebugLogRunning());
    // The line should reach both places: the capture, checked next, and the log file, checked once
    // the log has been closed.
    platform::OutputDebugString("a trace line\n");
    EXPECT_EQ(stderrLines.Text(), "a trace line\n") << "and on their way as before";
    gpcam::GpDetectedCamera chosen;
    // A result other than 0 is a failure. The port in the settings limits the search, and the
    // error names that port.
    EXPECT_NE(gpcam::FindCamera(&chosen, &error), 0u) << "only the camera on usb:001,006";
    EXPECT_EQ(error, "No camera found on port usb:001,006.");

    settings = CCameraSettings{};
    // Applying default settings must undo the earlier ones, so the keep-on-card option goes off
    // and the log stops.
    ASSERT_TRUE(ApplyRealCameraSettings(settings, &error));
    EXPECT_FALSE(gpcam::KeepOnCard());
    EXPECT_FALSE(gpcam::IsDebugLogRunning());
    // Dropping the earlier trace line lets the comparison below be exact.
    stderrLines.Clear();
    platform::OutputDebugString("after the log\n");
    EXPECT_EQ(stderrLines.Text(), "after the log\n");
    // Read only after the log has stopped, when its lines have been written out.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("ShotLinker: a trace line"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("libgphoto2 "), std::string::npos) << "libgphoto2's own lines";

    // The folder does not exist, so the log cannot be opened; the call has to report that and
    // leave no log running.
    settings.strDebugLog = platform::FromHostPath("/nonexistent/folder/camera.log");
    EXPECT_FALSE(ApplyRealCameraSettings(settings, &error));
    EXPECT_NE(error.find("cannot write the debug log /nonexistent/folder/camera.log"),
              std::string::npos)
        << error;
    EXPECT_FALSE(gpcam::IsDebugLogRunning());
}

}  // namespace
