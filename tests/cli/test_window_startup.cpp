// The window program's start-up check, run as a child process on Qt's
// offscreen platform in a private home: it connects as every start does, to
// the simulated camera or through Debian's canon camera library to the
// virtual PowerShot, prints the status line, and quits with the outcome; a
// camera that is not there is said, and no message box waits for an answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "CCliWorld.h"
#include "VirtualCamera.h"

namespace {

constexpr auto npos = std::string::npos;

TEST(WindowStartupCheck, PrintsTheStatusOnceConnectedAndQuitsWithTheOutcome) {
    const std::string window = std::string(SHOTLINKER_BUILD_DIR) + "/bin/shotlinker";
    if (access(window.c_str(), X_OK) != 0) GTEST_SKIP() << "the window program is not built";
    gptest::UseVirtualUsb();
    struct Case {
        const char* name;
        const char* backend;
        bool plugged;
        const char* status;
        int exitCode;
    };
    const Case cases[] = {
        {"simulated", "simulated", false, "Connected to camera - PowerShot G2\n", 0},
        {"virtual G2 through canon.so", "gphoto2", true, "Connected to camera - PowerShot G2\n", 0},
        {"no camera on USB", "gphoto2", false, "Error connecting to camera\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCliWorld world;
        world.StoreBackendSetting(c.backend);
        std::unique_ptr<gptest::CVirtualCamera> camera;
        if (c.plugged) camera = std::make_unique<gptest::CVirtualCamera>("G2");
        std::vector<std::string> environment = world.Environment();
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        CChildProcess child(window, {"--startup-check"}, environment);
        const CChildResult run = child.Wait();
        EXPECT_EQ(run.nExitCode, c.exitCode) << run.strErr;
        EXPECT_EQ(run.strOut, c.status) << run.strErr;
        if (c.exitCode != 0) {
            EXPECT_NE(run.strErr.find("ERROR: No camera found on USB."), npos)
                << "the box is said: " << run.strErr;
        }
    }
}

}  // namespace
