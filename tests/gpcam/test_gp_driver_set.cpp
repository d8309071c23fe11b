// Which camera drivers a connection loads: the canon driver alone for the
// PowerShots it serves, canon and ptp2 for the other Canon cameras, every
// driver only for a camera neither knows or a folder without them. A
// driver that records when its models are read stands for all the others,
// beside Debian's canon and ptp2 libraries; the virtual G2 is on the bus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GpTestSupport.h"
#include "VirtualCamera.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpResult.h"
#include "support/CTempFolder.h"

namespace {

namespace fs = std::filesystem;

class GpDriverSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* camlibs = getenv("CAMLIBS");
        if (camlibs != nullptr) savedCamlibs = camlibs;
        setenv("SHOTLINKER_TEST_DRIVER_LOG", Log().c_str(), 1);
    }
    void TearDown() override {
        gpcam::SetPortOverride("", "");
        unsetenv("SHOTLINKER_TEST_DRIVER_LOG");
        if (savedCamlibs)
            setenv("CAMLIBS", savedCamlibs->c_str(), 1);
        else
            unsetenv("CAMLIBS");
    }

    // A driver folder holding Debian's drivers of these names and, with
    // `others`, the driver that stands for every other.
    void UseDrivers(const std::vector<std::string>& installed, bool others) {
        for (const std::string& name : installed)
            fs::create_symlink(fs::path(GPCAM_INSTALLED_DRIVERS) / (name + ".so"),
                               drivers / (name + ".so"));
        if (others) fs::create_symlink(GPCAM_SENTINEL_DRIVER, drivers / "sentinel.so");
        setenv("CAMLIBS", drivers.Path().c_str(), 1);
    }

    // A canon.so that is no library at all, as a damaged installation has.
    void BreakCanonDriver() { std::ofstream(drivers / "canon.so") << "not a library\n"; }

    fs::path Log() const { return home / "drivers.log"; }
    bool OthersLoaded() const { return fs::exists(Log()); }

    gptest::CVirtualCamera camera;
    CTempFolder drivers, home;
    std::optional<std::string> savedCamlibs;
};

struct FindCase {
    const char* name;
    std::vector<std::string> installed;  // Debian's drivers in the folder
    const char* override;                // model named by the user, or ""
    const char* found;                   // model chosen, or "" for none
    bool othersLoaded;
    bool brokenCanon = false;  // canon.so cannot be opened
};

class GpDriverSetFindTest : public GpDriverSetTest,
                            public ::testing::WithParamInterface<FindCase> {};

TEST_P(GpDriverSetFindTest, FindsTheCameraWithTheFewestDrivers) {
    const FindCase& c = GetParam();
    UseDrivers(c.installed, true);
    if (c.brokenCanon) BreakCanonDriver();
    if (*c.override != '\0') {
        // The virtual camera's port, on which the named model is looked for.
        std::vector<gpcam::GpDetectedCamera> onBus = gpcam::DetectCameras();
        ASSERT_EQ(onBus.size(), 1u);
        fs::remove(Log());
        gpcam::SetPortOverride(c.override, onBus[0].strPort);
    }
    gpcam::GpDetectedCamera chosen;
    std::string whyNot;
    const psResult result = gpcam::FindCamera(&chosen, &whyNot);
    if (*c.found != '\0') {
        ASSERT_EQ(result, 0u) << whyNot;
        EXPECT_EQ(chosen.strModel, c.found);
    } else {
        EXPECT_EQ(result, gpcam::kCameraNotFound);
        EXPECT_NE(whyNot.find("No camera found on USB"), std::string::npos) << whyNot;
    }
    EXPECT_EQ(OthersLoaded(), c.othersLoaded);
}

const FindCase kFindCases[] = {
    {"PowerShotOnTheBus", {"canon", "ptp2"}, "", "Canon PowerShot G2", false},
    {"CanonCameraOfThePtpDriverNamed",
     {"canon", "ptp2"},
     "Canon PowerShot A460 (PTP mode)",
     "Canon PowerShot A460 (PTP mode)",
     false},
    {"CanonCameraOnlyAnotherDriverKnowsNamed",
     {"canon", "ptp2"},
     "Canon Sentinel 1",
     "Canon Sentinel 1",
     true},
    {"FolderWithoutTheCanonDrivers", {}, "", "", true},
    {"CanonDriverThatCannotBeOpened", {}, "", "", true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, GpDriverSetFindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GpDriverSetTest, AConnectionAndItsModelListLoadOnlyTheCanonDrivers) {
    UseDrivers({"canon", "ptp2"}, true);
    gptest::CGpConnection connection;
    ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
    psResult result = 1;
    std::vector<std::string> names;
    for (const psModelDescripEx2& record : gptest::InstalledModels(&result))
        names.push_back(record.szModelName);
    ASSERT_EQ(result, 0u);
    EXPECT_NE(std::find(names.begin(), names.end(), "PowerShot A460 (PTP mode)"), names.end())
        << "the ptp2 driver's Canon cameras are listed";
    EXPECT_FALSE(OthersLoaded());
}

TEST_F(GpDriverSetTest, WithoutCamlibsTheInstalledDriversAreUsed) {
    unsetenv("CAMLIBS");
    gptest::CGpConnection connection;
    EXPECT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
}

}  // namespace
