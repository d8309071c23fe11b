// The window shows whether a link to a camera exists, and to which one, in
// every way a link comes or goes: the Connect button says "Disconnect"
// exactly while there is one, and the title names the simulated camera
// exactly while the link is to it. A shot cut short by a disconnection ends,
// so the window shoots again after the next connection.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "AppFixture.h"
#include "PostedInput.h"
#include "app/CDialogTemplate.h"
#include "app/MainDlgIds.h"
#include "backend/CCameraSettings.h"
#include "psdk/psCCamera.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psSetup.h"
#include "simcam/SimCamera.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"

namespace {

using namespace mainDlg;

constexpr const char* kTitle = "ShotLinker for Canon Powershot G1, G2 & Pro90 IS";

psResult NoCameraOnPort(uint16_t, uint32_t, psWindowHandle*, psPortDescrip*, uint16_t, uint32_t) {
    return psErr::Llsdk(psErr::DEVICE_NOT_FOUND);
}

class MainDlgLinkStateTest;

struct LinkCase {
    const char* pszName;
    std::function<void(MainDlgLinkStateTest&)> act;
    bool bLinked;           // a link exists afterwards
    bool bSimulated;        // ... and it is to the simulated camera
    const char* pszStatus;  // the status line afterwards; null: whatever the path left
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.pszName;
}

class MainDlgLinkStateTest : public AppFixture, public ::testing::WithParamInterface<LinkCase> {
public:
    // For the paths of the table.
    using AppFixture::m_pMainDlg;
    using AppFixture::WaitUntilIdle;

    void SetUp() override {
        AppFixture::SetUp();
        // As the program does: the backend is chosen again before every
        // connection; here the test says which library comes next.
        CConnectHooks hooks;
        hooks.chooseBackend = [this] {
            psSelectSetupLibrary(m_pNextLibrary);
            return std::string(m_pNextLibrary == simcam::SetupApi() ? "simulated camera" : "other");
        };
        StartMainDlg(std::move(hooks));
        ASSERT_TRUE(m_pMainDlg->IsConnected());
    }

    void Click(int id) { QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, id), Qt::LeftButton); }
    // The camera settings window stored another backend; `next` is the
    // library that backend stands for.
    void ChangeBackend(const psSetupApi* next) {
        m_pNextLibrary = next;
        CCameraSettings before, after;
        before.strBackend = m_strBackend;
        m_strBackend = next == simcam::SetupApi() ? "simulated" : "gphoto2";
        after.strBackend = m_strBackend;
        m_pMainDlg->OnCameraSettingsChanged(before, after);
    }
    void Detach(bool detached) {
        simcam::SimConfig config = simcam::GetConfig();
        config.bAttached = !detached;
        SetSimConfig(config);
    }
    // A shot released and not pumped: the camera has delivered nothing yet.
    void ReleaseWithoutPumping() {
        Click(kIdRelease);
        ASSERT_TRUE(m_pMainDlg->IsBusy());
    }
    void WaitForBox() {
        ASSERT_TRUE(PumpUntil([this] { return !m_messageBox.boxes.empty(); }));
    }

    std::string Status() const {
        return Control<QLineEdit>(*m_pMainDlg, kIdStatus)->text().toStdString();
    }
    std::string ConnectCaption() const {
        return Control<QPushButton>(*m_pMainDlg, kIdConnect)->text().toStdString();
    }

    // The same camera behind another library, as a real backend would be.
    psSetupApi m_otherLibrary = *simcam::SetupApi();
    psSetupApi m_noCameraLibrary = [] {
        psSetupApi setup = *simcam::SetupApi();
        setup.GetDevicePort = NoCameraOnPort;
        return setup;
    }();
    const psSetupApi* m_pNextLibrary = simcam::SetupApi();
    std::string m_strBackend = "simulated";
};

TEST_P(MainDlgLinkStateTest, TitleAndConnectButtonFollowTheLink) {
    const LinkCase& c = GetParam();
    c.act(*this);
    // Whatever the camera still had on its way has arrived or gone.
    WaitUntilIdle();
    QTest::qWait(20);

    EXPECT_EQ(m_pMainDlg->IsConnected(), c.bLinked);
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    EXPECT_EQ(ConnectCaption(), c.bLinked ? "Disconnect" : "Connect");
    EXPECT_EQ(m_pMainDlg->windowTitle().toStdString(),
              std::string(kTitle) + (c.bLinked && c.bSimulated ? " - simulated camera" : ""));
    if (c.pszStatus) {
        EXPECT_EQ(Status(), c.pszStatus);
    }
    // Release and Preview stay enabled either way; without a link their tips
    // say that a connection is needed.
    for (int id : {kIdRelease, kIdPreview}) {
        auto* button = Control<QPushButton>(*m_pMainDlg, id);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip() == QString::fromLatin1(CMainDlg::kNeedsCameraTip), !c.bLinked)
            << button->toolTip().toStdString();
    }

    // The button acts on the link it names, and the next connection shoots.
    simcam::Faults().Reset();
    Detach(false);
    m_pNextLibrary = simcam::SetupApi();
    if (c.bLinked) Click(kIdConnect);
    EXPECT_EQ(ConnectCaption(), "Connect");
    EXPECT_EQ(m_pMainDlg->windowTitle().toStdString(), kTitle);
    Click(kIdConnect);
    ASSERT_TRUE(m_pMainDlg->IsConnected());
    EXPECT_EQ(ConnectCaption(), "Disconnect");
    EXPECT_EQ(m_pMainDlg->windowTitle().toStdString(), std::string(kTitle) + " - simulated camera");
    const size_t shots = ShotFiles().size();
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles().size(), shots + 1);
}

using T = MainDlgLinkStateTest;

INSTANTIATE_TEST_SUITE_P(
    Paths, MainDlgLinkStateTest,
    ::testing::Values(
        LinkCase{"AtStart", [](T&) {}, true, true, "Connected to camera - PowerShot G2"},
        LinkCase{"DisconnectWhileIdle", [](T& fixture) { fixture.Click(kIdConnect); }, false, false,
                 "Not connected to camera"},
        LinkCase{"DisconnectBeforeTheTransfer",
                 [](T& fixture) {
                     fixture.ReleaseWithoutPumping();
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Not connected to camera"},
        // The transfer holds the window's thread: the click waits, and is
        // dropped with the rest of what was queued during the shot.
        LinkCase{"DisconnectDuringTheTransfer",
                 [](T& fixture) {
                     PostDuringTransfer(
                         Control<QProgressBar>(*fixture.m_pMainDlg, kIdProgress), [&fixture] {
                             PostClick(Control<QPushButton>(*fixture.m_pMainDlg, kIdConnect));
                         });
                     fixture.Click(kIdRelease);
                 },
                 true, true, nullptr},
        LinkCase{"DisconnectThatFails",
                 [](T& fixture) {
                     simcam::Faults().FailCommand(psCommand::kLeaveReleaseMode,
                                                  psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Error disconnecting from camera"},
        LinkCase{"ShotRefusedBeforeTheRelease",
                 [](T& fixture) {
                     simcam::Faults().FailCommand(psCommand::kSetReleaseParams,
                                                  psErr::Llsdk(psErr::DEVICE_BUSY));
                     fixture.Click(kIdRelease);
                 },
                 true, true, nullptr},
        LinkCase{"DisconnectAfterAFailedTransfer",
                 [](T& fixture) {
                     simcam::Faults().CutNextTransfer(1000, psErr::Llsdk(psErr::COMM_DISCONNECTED));
                     fixture.Click(kIdRelease);
                     fixture.WaitUntilIdle();
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Not connected to camera"},
        // The link stays until the user disconnects: the window still has it.
        LinkCase{"ConnectionLost",
                 [](T& fixture) {
                     simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
                     fixture.WaitForBox();
                 },
                 true, true, nullptr},
        LinkCase{"DisconnectAfterTheConnectionWasLostDuringAShot",
                 [](T& fixture) {
                     fixture.ReleaseWithoutPumping();
                     simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
                     fixture.WaitForBox();
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Not connected to camera"},
        LinkCase{"ReconnectThatFails",
                 [](T& fixture) {
                     fixture.Click(kIdConnect);
                     fixture.Detach(true);
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Error connecting to camera"},
        LinkCase{"ReconnectWhileTheCameraIsAway",
                 [](T& fixture) {
                     fixture.Detach(true);  // the cable pulled: the connection is lost
                     fixture.WaitForBox();
                     fixture.Click(kIdConnect);
                     fixture.Click(kIdConnect);
                 },
                 false, false, "Error connecting to camera"},
        // Another backend: connected, but not to the simulated camera.
        LinkCase{"BackendChangedToARealCameraLibrary",
                 [](T& fixture) { fixture.ChangeBackend(&fixture.m_otherLibrary); }, true, false,
                 "Connected to camera - PowerShot G2"},
        LinkCase{"BackendChangedToOneWithNoCamera",
                 [](T& fixture) { fixture.ChangeBackend(&fixture.m_noCameraLibrary); }, false,
                 false, "Error connecting to camera"},
        LinkCase{"BackendChangedAndBackToTheSimulatedCamera",
                 [](T& fixture) {
                     fixture.ChangeBackend(&fixture.m_otherLibrary);
                     fixture.ChangeBackend(simcam::SetupApi());
                 },
                 true, true, "Connected to camera - PowerShot G2"},
        // Busy, the window keeps its link; the new backend is for the next
        // connection.
        LinkCase{"BackendChangedDuringAShot",
                 [](T& fixture) {
                     fixture.ReleaseWithoutPumping();
                     fixture.ChangeBackend(&fixture.m_otherLibrary);
                 },
                 true, true, nullptr}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return param.param.pszName; });

}  // namespace
