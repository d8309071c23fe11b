// Connecting and releasing through the SDK classes: the steps that depend
// on what the driver answers run against a scripted driver; a whole release
// runs against the simulated camera.
#include <gtest/gtest.h>

#include "FakeDriver.h"
#include "psdk/psCCamera.h"
#include "psdk/psCException.h"
#include "psdk/psCReleaseControl.h"
#include "psdkinc/psControl.h"
#include "support/CTestEnvironment.h"

namespace {

// Selects a scripted setup library for one scope and puts the earlier one back. Declare it before
// the camera: locals are destroyed in reverse order, so the camera closes and unloads while the
// fake is still selected.
class SelectFake {
public:
    // The earlier library has to be read in the initializer, before the body replaces it.
    explicit SelectFake(const FakeDriverScript& script) : m_previous(psSelectedSetupLibrary()) {
        psSelectSetupLibrary(FakeSetup(script));
    }
    ~SelectFake() { psSelectSetupLibrary(m_previous); }

private:
    const psSetupApi* m_previous;
};

// Connecting also brings the user's copy of the Canon settings up to date:
// every test gets a private user hive.
class CameraConnection : public ::testing::Test {
protected:
    CTestEnvironment env;
};
using CameraEvents = CameraConnection;
using ReleaseControl = CameraConnection;

TEST_F(CameraConnection, MatchesTheFirstInstalledModelByItsRule) {
    struct Case {
        const char* camera;
        std::vector<FakeDriverScript::Model> installed;
        uint32_t expectedId;
    };
    const uint32_t full = sizeof(psModelDescripEx2);
    // An expected identifier of 0 means that no installed model matched. Where two records fit, as
    // with 0x21 and 0x22, the first delivered wins.
    const Case cases[] = {
        // The 350 entry stands for every name that begins with it.
        {"PowerShot 350 Deluxe",
         {{0x350, "PowerShot 350", full}, {0x2, "PowerShot G2", full}},
         0x350},
        // Every other entry must match exactly, letter case included.
        {"powershot g2", {{0x350, "PowerShot 350", full}, {0x2, "PowerShot G2", full}}, 0},
        {"PowerShot G2", {{0x21, "PowerShot G2", full}, {0x22, "PowerShot G2", full}}, 0x21},
        // Records with identifier 0 or 4 bytes or less are not models.
        {"PowerShot G2",
         {{0, "PowerShot G2", full}, {0x23, "PowerShot G2", 4}, {0x24, "PowerShot G2", full}},
         0x24},
    };
    for (const Case& c : cases) {
        FakeDriverScript script;
        script.strCameraName = c.camera;
        script.installed = c.installed;
        SelectFake fake(script);
        psCCamera camera(psPortKind::kUsb, nullptr);
        EXPECT_EQ(camera.GetModel().Identifier(), c.expectedId) << c.camera;
        // The log starts at 0xFFFFFFFF, so a 0 here proves that the identifier was passed on even
        // when nothing matched.
        EXPECT_EQ(FakeLog().lastModel, c.expectedId);
        // This name comes from the driver's Identify answer, not from the installed list, so it is
        // kept when no model matches.
        EXPECT_EQ(camera.ReportedModelName(), c.camera);
    }
}

TEST_F(CameraConnection, AFailedQueryLeavesNoCapabilitiesAndReleaseControlRefuses) {
    FakeDriverScript script;
    script.queryResult = psErr::Llsdk(psErr::DEVICE_BUSY);
    SelectFake fake(script);
    psCCamera camera(psPortKind::kUsb, nullptr);
    // The failed query does not make construction fail. The script's own capability value,
    // 0x00010000, must not show through, since release control relies on it to decide whether it
    // may start.
    EXPECT_EQ(camera.Capabilities(), 0u);
    try {
        psCReleaseControl control(camera);
        FAIL() << "release control started without the capability";
    } catch (const psCMiscException& e) {
        EXPECT_EQ(e.Code(), 0x03000007u);
    }
    EXPECT_TRUE(FakeLog().commands.empty()) << "nothing may be sent";
}

TEST_F(CameraConnection, FailuresAfterOpenCloseAndUnloadEverything) {
    FakeDriverScript script;
    // Identify is asked after Open has succeeded, so by then there are both a handle to close and
    // a driver to unload.
    script.identifyResult = psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR);
    SelectFake fake(script);
    try {
        psCCamera camera(psPortKind::kUsb, nullptr);
        FAIL() << "construction succeeded";
    } catch (const psCDeviceException& e) {
        EXPECT_EQ(e.Code(), script.identifyResult);
    }
    // A constructor that throws gets no destructor call for its object, so this clean-up has to
    // happen during construction itself. A count of 1 also rules out doing it twice.
    EXPECT_EQ(FakeLog().nCloses, 1);
    EXPECT_EQ(FakeLog().nUnloads, 1);
}

TEST_F(CameraConnection, AFailedOpenUnloadsWithoutClosing) {
    FakeDriverScript script;
    script.openResult = psErr::Llsdk(psErr::COMM_PORT_IS_IN_USE);
    SelectFake fake(script);
    EXPECT_THROW(psCCamera(psPortKind::kUsb, nullptr), psCCommException);
    // The driver was loaded but gave no handle, so only the loading has to be undone.
    EXPECT_EQ(FakeLog().nCloses, 0);
    EXPECT_EQ(FakeLog().nUnloads, 1);
}

TEST_F(CameraConnection, DestructionClosesOnlyAnOpenHandleAndUnloadsTheIdentifiedModel) {
    // Open succeeds in both rounds. A handle of 0 still counts as not open, so that round expects
    // an unload but no close.
    for (psHandle handle : {psHandle{0}, psHandle{9}}) {
        FakeDriverScript script;
        script.handle = handle;
        SelectFake fake(script);
        { psCCamera camera(psPortKind::kUsb, nullptr); }
        EXPECT_EQ(FakeLog().nCloses, handle != 0 ? 1 : 0);
        EXPECT_EQ(FakeLog().nUnloads, 1);
        EXPECT_EQ(FakeLog().unloadedModel, 0x1000u)
            << "the identified model, not the 0 it loaded with";
    }
}

class ThrowingCamera : public psCCamera {
public:
    using psCCamera::psCCamera;
    psResult toThrow = 0;
    bool bThrowOther = false;

protected:
    void OnEvent(uint32_t, const void*, uint32_t) override {
        // Tested first, so it wins even while toThrow still holds a code from an earlier step.
        if (bThrowOther) throw std::runtime_error("not an SDK failure");
        // The stay-awake code is raised as a device exception and other codes as the plain base
        // class, which lets the tests reach both ways the callback turns an exception into a code.
        if (toThrow == psErr::DEVICE_STAY_AWAKE) throw psCDeviceException(toThrow, nullptr, 0);
        if (toThrow != 0) throw psCException(toThrow, nullptr, 0);
    }
};

TEST_F(CameraEvents, ShutdownSeverityClearsAliveWhateverOnEventDoes) {
    SelectFake fake(FakeDriverScript{});
    ThrowingCamera camera(psPortKind::kUsb, nullptr);
    camera.toThrow = psErr::Hlsdk(psErr::INTERNAL_ERROR);
    EXPECT_EQ(psCCamera::EventCallback(0x20005, nullptr, 0, &camera), camera.toThrow);
    EXPECT_TRUE(camera.IsAlive());
    // The two events differ in their upper half, 2 against 4, and only the second clears the alive
    // flag. OnEvent throws both times, so the flag must change regardless of the exception, whose
    // code is still returned.
    EXPECT_EQ(psCCamera::EventCallback(0x40005, nullptr, 0, &camera), camera.toThrow);
    EXPECT_FALSE(camera.IsAlive());
}

TEST_F(CameraEvents, ExceptionsBecomeResultCodes) {
    SelectFake fake(FakeDriverScript{});
    ThrowingCamera camera(psPortKind::kUsb, nullptr);
    EXPECT_EQ(psCCamera::EventCallback(8, nullptr, 0, &camera), 0u);
    camera.toThrow = psErr::DEVICE_STAY_AWAKE;
    EXPECT_EQ(psCCamera::EventCallback(0x20005, nullptr, 0, &camera), 140u);
    camera.toThrow = psErr::Hlsdk(psErr::DEVICE_BUSY);  // a plain SDK failure gives its own code
    EXPECT_EQ(psCCamera::EventCallback(0x20005, nullptr, 0, &camera),
              psErr::Hlsdk(psErr::DEVICE_BUSY));
    camera.bThrowOther = true;
    // An exception from outside the SDK has no code of its own, so the callback reports this fixed
    // one. It must not leave the callback, which is called by driver code.
    EXPECT_EQ(psCCamera::EventCallback(8, nullptr, 0, &camera), 0x03000008u);
}

TEST_F(ReleaseControl, StartsSendsAndEnds) {
    SelectFake fake(FakeDriverScript{});
    psCCamera camera(psPortKind::kUsb, nullptr);
    {
        psCReleaseControl control(camera);
        control.Release();
        // The control object is still alive here and is destroyed at the end of the block. The
        // expected list holds one leave command, so destruction must not send a second.
        control.EndReleaseMode();
    }
    const std::vector<uint32_t> expected = {psCommand::kEnterReleaseMode,
                                            psCommand::kSetTransferMode, psCommand::kRelease,
                                            psCommand::kLeaveReleaseMode};
    EXPECT_EQ(FakeLog().commands, expected);
}

TEST_F(ReleaseControl, AFailingStartIsRaisedAfterCleanUpByItsCode) {
    FakeDriverScript script;
    // The script gives this result to every command, so the very first one, entering release mode,
    // already fails.
    script.commandResult = psErr::Llsdk(psErr::DEVICE_BUSY);
    SelectFake fake(script);
    psCCamera camera(psPortKind::kUsb, nullptr);
    try {
        psCReleaseControl control(camera);
        FAIL();
    } catch (const psCDeviceException& e) {
        // The driver's code arrives unchanged, and it also selects the exception class.
        EXPECT_EQ(e.Code(), script.commandResult);
        EXPECT_STREQ(e.Unit(), "psRels");
    }
    // Command 9 is not sent after command 0 failed.
    EXPECT_EQ(FakeLog().commands, std::vector<uint32_t>{psCommand::kEnterReleaseMode});
}

TEST_F(ReleaseControl, ADeadCameraIsNotToldToLeaveReleaseMode) {
    SelectFake fake(FakeDriverScript{});
    psCCamera camera(psPortKind::kUsb, nullptr);
    psCReleaseControl control(camera);
    // Delivers a shutdown event by hand, as the driver would, so the camera is no longer alive
    // while the control still is.
    psCCamera::EventCallback(0x4000D, nullptr, 0, &camera);
    // Drops the commands sent at the start, so what the log holds afterwards comes from
    // EndReleaseMode.
    FakeLog().commands.clear();
    EXPECT_NO_THROW(control.EndReleaseMode());
    EXPECT_TRUE(FakeLog().commands.empty());
}

}  // namespace
