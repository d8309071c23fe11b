// The window program's start-up check, run as a child process on Qt's
// offscreen platform in a private home: it connects as every start does, to
// the simulated camera or through Debian's canon camera library to the
// virtual PowerShot, prints the status line, and quits with the outcome; a
// camera that is not there is said on the status line, with no message box.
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
        // No box for a failed connection: the hint follows the status.
        {"no camera on USB", "gphoto2", false,
         "Error connecting to camera: No camera found on USB. Connect a Canon PowerShot G1, G2 "
         "or Pro90 IS, switch it on with its dial at a shooting position and connect again.\n",
         1},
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
        EXPECT_EQ(run.strErr.find("ERROR"), npos) << "a box was shown: " << run.strErr;
    }
}

// A mistyped option or a stray argument is refused with the usage and exit
// status 2, before any window opens, also where there is no display at all
// (over SSH): the toolkit would abort for want of one before the window
// program could look at its arguments. The toolkit's own options still pass.
TEST(WindowStartupCheck, UnknownArgumentsAreRefusedWithTheUsage) {
    const std::string window = std::string(SHOTLINKER_BUILD_DIR) + "/bin/shotlinker";
    if (access(window.c_str(), X_OK) != 0) GTEST_SKIP() << "the window program is not built";
    struct Case {
        std::vector<std::string> arguments;
        bool offscreen;       // QT_QPA_PLATFORM=offscreen; else no display at all
        const char* refusal;  // "" when the run goes ahead
    } const cases[] = {
        {{"--bogus"}, true, "shotlinker: unknown option '--bogus'\n"},
        {{"--startup-check", "-x"}, true, "shotlinker: unknown option '-x'\n"},
        {{"pictures"}, true, "shotlinker: unexpected argument 'pictures'\n"},
        {{"-platform", "offscreen", "--startup-check"}, true, ""},
        {{"--bogus"}, false, "shotlinker: unknown option '--bogus'\n"},
        {{"pictures"}, false, "shotlinker: unexpected argument 'pictures'\n"},
        {{"-platform", "offscreen", "--startup-check", "-x"},
         false,
         "shotlinker: unknown option '-x'\n"},
        {{"-platform", "offscreen", "-reverse", "--startup-check"}, false, ""},
        {{"--platform", "offscreen", "-style=Fusion", "--startup-check"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.offscreen ? " (offscreen)" : " (no display)"));
        CCliWorld world;
        world.StoreBackendSetting("simulated");
        std::vector<std::string> environment = world.Environment();
        if (c.offscreen) environment.push_back("QT_QPA_PLATFORM=offscreen");
        CChildProcess child(window, c.arguments, environment);
        const CChildResult run = child.Wait();
        if (!*c.refusal) {
            EXPECT_EQ(run.nExitCode, 0) << run.strErr;
            EXPECT_EQ(run.strOut, "Connected to camera - PowerShot G2\n");
            continue;
        }
        EXPECT_EQ(run.nExitCode, 2);
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(c.refusal), npos) << run.strErr;
        EXPECT_NE(run.strErr.find("Usage: shotlinker [--version] [--help] [--startup-check]"), npos)
            << run.strErr;
    }
}

}  // namespace
