// shotlinker-cli when the libgphoto2 backend's module is missing or cannot be
// opened, run as a child process from a folder of its own (the program alone,
// its modules folder empty or holding a broken file): with a camera on the
// virtual USB bus, a real-camera connection fails and says why, and the
// simulated camera never stands in for the real one. What needs no real
// camera (the simulated camera, the picture tools) works without the module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "VirtualCamera.h"

namespace fs = std::filesystem;

namespace {

constexpr auto npos = std::string::npos;

class CameraModuleCliTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gptest::UseVirtualUsb(); }

    // The built program, copied to <root>/moved/bin: the modules folder
    // beside it, where it looks, is its own.
    void SetUp() override {
        const fs::path bin = fs::path(m_world.Root()) / "moved" / "bin";
        fs::create_directories(bin);
        m_program = (bin / "shotlinker-cli").string();
        fs::copy_file(SHOTLINKER_CLI, m_program);
        m_module = (bin / SHOTLINKER_MODULE_DIR / "gpcam.so").lexically_normal();
        ASSERT_TRUE(m_world.MakeCameraInstant(m_program));
    }

    CChildResult Run(const std::vector<std::string>& arguments) const {
        return m_world.RunProgram(m_program, arguments);
    }

    CCliWorld m_world;
    gptest::CVirtualCamera m_camera;
    std::string m_program;
    fs::path m_module;
};

TEST_F(CameraModuleCliTest, ARealCameraWithoutItsModuleIsAnErrorNeverTheSimulatedCamera) {
    const struct {
        const char* name;
        const char* moduleBytes;  // null: no module file at all
        const char* backend;      // null: the stored setting, "auto"
        const char* why;          // what the loader said, in the error
    } cases[] = {
        {"missing, --backend gphoto2", nullptr, "gphoto2", "No such file or directory"},
        {"missing, --backend auto", nullptr, "auto", "No such file or directory"},
        {"missing, stored auto", nullptr, nullptr, "No such file or directory"},
        {"not a library, --backend gphoto2", "not a shared object\n", "gphoto2", m_module.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_module.parent_path());
        if (c.moduleBytes != nullptr) {
            fs::create_directories(m_module.parent_path());
            std::ofstream(m_module) << c.moduleBytes;
        }
        std::vector<std::string> arguments = {"capture"};
        if (c.backend != nullptr) {
            arguments.insert(arguments.end(), {"--backend", c.backend});
            m_world.StoreBackendSetting("simulated");
        } else {
            m_world.StoreBackendSetting("auto");
        }
        const CChildResult run = Run(arguments);
        EXPECT_EQ(run.nExitCode, 3) << run.strOut << run.strErr;
        EXPECT_NE(run.strErr.find("Real cameras cannot be used: the real-camera module cannot be "
                                  "loaded ("),
                  npos)
            << run.strErr;
        EXPECT_NE(run.strErr.find(c.why), npos) << run.strErr;
        EXPECT_EQ(run.strOut.find("simulated"), npos) << run.strOut;
        EXPECT_TRUE(m_world.FilesInHome().empty());
        EXPECT_FALSE(m_camera.Saw("shot IMG_0001"));
    }
}

TEST_F(CameraModuleCliTest, TheSimulatedCameraAndThePictureToolsNeedNoModule) {
    ASSERT_FALSE(fs::exists(m_module));
    const CChildResult capture = Run({"capture", "--backend", "simulated"});
    ASSERT_EQ(capture.nExitCode, 0) << capture.strOut << capture.strErr;
    ASSERT_EQ(m_world.FilesInHome(), std::vector<std::string>{InToday("IMG_0001.jpg")});
    const std::string picture = m_world.Home() + "/" + InToday("IMG_0001.jpg");
    for (const char* tool : {"histogram", "info"}) {
        const CChildResult run = Run({tool, picture});
        EXPECT_EQ(run.nExitCode, 0) << tool << ": " << run.strErr;
        EXPECT_EQ(run.strErr, "") << tool;
    }
}

}  // namespace
