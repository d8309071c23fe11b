// The main window at start and exit: defaults, the settings store, the
// connection and the camera models.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "AppFixture.h"
#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/MainDlgIds.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "settings/CSettingsStore.h"
#include "simcam/SimCamera.h"
#include "simcam/SimFaults.h"

namespace {

using namespace mainDlg;

// Fixture for tests that start the window themselves, so that they can first plant settings or
// choose a camera. The helpers look a control up on each call and keep no pointer, because several
// tests close the window and start another. They need a running window, while Store() belongs
// before the start and Stored() after the close.
class MainDlgStartTest : public AppFixture {
protected:
    QComboBox* List(int id) const { return Control<QComboBox>(*m_pMainDlg, id); }
    QCheckBox* Check(int id) const { return Control<QCheckBox>(*m_pMainDlg, id); }
    QSlider* Zoom() const { return Control<QSlider>(*m_pMainDlg, kIdZoom); }
    std::string Status() const {
        return Control<QLineEdit>(*m_pMainDlg, kIdStatus)->text().toStdString();
    }
    std::string ConnectCaption() const {
        return Control<QPushButton>(*m_pMainDlg, kIdConnect)->text().toStdString();
    }

    // Plants values in the store before the window starts.
    void Store(const std::function<void(CStoredSettings&)>& change) {
        // Reads everything, lets the caller change some values and writes everything back, so the
        // other settings keep what they had. Use it while no window is open: a window writes its
        // own settings when it closes and would replace these.
        CSettingsStore store;
        // ASSERT leaves just this function, not the calling test, and it needs a function that
        // returns void.
        ASSERT_TRUE(store.Open());
        CStoredSettings settings;
        store.Read(settings);
        change(settings);
        store.Write(settings);
    }
    CStoredSettings Stored() {
        CSettingsStore store;
        // EXPECT because this function returns a value, where ASSERT does not compile.
        EXPECT_TRUE(store.Open());
        CStoredSettings settings;
        store.Read(settings);
        return settings;
    }
};

TEST_F(MainDlgStartTest, FirstRunShowsTheDefaultsAndConnects) {
    CMainDlg& dlg = StartMainDlg();
    // Connected to the simulated camera, which the title says.
    EXPECT_EQ(dlg.windowTitle().toStdString(),
              "ShotLinker for Canon Powershot G1, G2 & Pro90 IS - simulated camera");
    EXPECT_EQ(List(kIdMode)->currentText().toStdString(), "Program");
    EXPECT_EQ(List(kIdSizeQuality)->currentText().toStdString(), "Large/Fine");
    EXPECT_EQ(List(kIdIso)->currentText().toStdString(), "50");
    EXPECT_EQ(List(kIdWhiteBalance)->currentText().toStdString(), "Auto");
    EXPECT_EQ(List(kIdExposureComp)->currentText().toStdString(), "0");
    EXPECT_EQ(List(kIdFlashComp)->currentText().toStdString(), "0");
    EXPECT_FALSE(Check(kIdFlash)->isChecked());
    EXPECT_FALSE(Check(kIdMacro)->isChecked());
    // Follows from the flash being off: the compensation list is enabled together with the flash
    // box.
    EXPECT_FALSE(List(kIdFlashComp)->isEnabled());
    // Program mode sets both: the lists show Auto and cannot be changed.
    EXPECT_EQ(List(kIdTv)->currentText().toStdString(), "Auto");
    EXPECT_EQ(List(kIdAv)->currentText().toStdString(), "Auto");
    EXPECT_FALSE(List(kIdTv)->isEnabled());
    EXPECT_FALSE(List(kIdAv)->isEnabled());
    // No picture has been taken yet, so there are no attributes to show and no file to delete.
    EXPECT_FALSE(Control<QPushButton>(dlg, kIdAttributes)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(dlg, kIdDelete)->isEnabled());

    // The simulated G2 is attached: connected at once, slider narrowed.
    EXPECT_TRUE(dlg.IsConnected());
    EXPECT_EQ(Status(), "Connected to camera - PowerShot G2");
    EXPECT_EQ(ConnectCaption(), "Disconnect");
    EXPECT_EQ(Zoom()->maximum(), 10);
    // The slider starts at its maximum, the Wide end, which is 7.0 in the focal length field on
    // this model.
    EXPECT_EQ(Zoom()->value(), 10);
    EXPECT_EQ(Control<QLineEdit>(dlg, kIdFocalLength)->text().toStdString(), "7.0");
    EXPECT_TRUE(m_messageBox.boxes.empty());
    // Asks for the name of the next picture without taking one.
    EXPECT_EQ(dlg.MoreSettings().GetNextImageName("jpg"), "C:\\V1Azudar\\2001\\07\\IMG_0001.jpg");
    std::string freeSpace = Control<QLineEdit>(dlg, kIdFreeSpace)->text().toStdString();
    EXPECT_NE(freeSpace.find(" free"), std::string::npos) << freeSpace;
}

TEST_F(MainDlgStartTest, SettingsSurviveARestart) {
    {
        // The block ends the life of this reference together with its window; the second window
        // below gets a reference of its own.
        CMainDlg& dlg = StartMainDlg();
        List(kIdMode)->setCurrentIndex(2);  // Tv
        // Setting an index in code does not count as a choice by the user, so the handler is
        // called by hand. The mode comes first because the Tv list is locked on Auto in Program
        // mode.
        dlg.OnSelchangeMode();
        List(kIdTv)->setCurrentIndex(34);  // 1/250
        dlg.OnSelchangeTv();
        List(kIdSizeQuality)->setCurrentIndex(0);
        List(kIdWhiteBalance)->setCurrentIndex(3);
        List(kIdIso)->setCurrentIndex(2);
        List(kIdExposureComp)->setCurrentIndex(9);
        // Ticked before the compensation is chosen, since that list is disabled while the flash is
        // off.
        Check(kIdFlash)->setChecked(true);
        List(kIdFlashComp)->setCurrentIndex(1);
        Check(kIdMacro)->setChecked(true);
        Zoom()->setValue(3);
        dlg.MoreSettings().m_strRightButtonAction = "Preview";
        dlg.MoreSettings().m_naming.m_bDaySubDir = 1;
        dlg.MoreSettings().m_naming.m_strBaseDirectory = "C:\\Elsewhere";
        // Closing is what writes the settings, so the store can be checked only after this.
        CloseMainDlg();
    }
    CStoredSettings stored = Stored();
    // The store keeps list positions and not texts: 34 stands for 1/250.
    EXPECT_EQ(stored.nShutterSpeed, 34);
    EXPECT_EQ(stored.nExposureMode, 2);
    EXPECT_EQ(stored.nZoom, 3);

    // Back in Av mode the Tv list shows Auto; Tv mode brings 1/250 back.
    Store([](CStoredSettings& s) { s.nExposureMode = 3; });
    CMainDlg& dlg = StartMainDlg();
    EXPECT_EQ(List(kIdSizeQuality)->currentIndex(), 0);
    EXPECT_EQ(List(kIdWhiteBalance)->currentIndex(), 3);
    EXPECT_EQ(List(kIdIso)->currentIndex(), 2);
    EXPECT_EQ(List(kIdExposureComp)->currentIndex(), 9);
    EXPECT_TRUE(Check(kIdFlash)->isChecked());
    EXPECT_TRUE(List(kIdFlashComp)->isEnabled());
    EXPECT_EQ(List(kIdFlashComp)->currentIndex(), 1);
    EXPECT_TRUE(Check(kIdMacro)->isChecked());
    EXPECT_EQ(Zoom()->value(), 3);
    EXPECT_EQ(dlg.MoreSettings().m_strRightButtonAction, "Preview");
    EXPECT_EQ(dlg.MoreSettings().m_naming.m_bDaySubDir, 1);
    EXPECT_EQ(dlg.MoreSettings().m_naming.m_strBaseDirectory, "C:\\Elsewhere");
    // The list shows Auto because the mode is now 3, but the stored speed is not lost; switching
    // to mode 2 below brings it back.
    EXPECT_EQ(List(kIdTv)->currentText().toStdString(), "Auto");
    EXPECT_FALSE(List(kIdTv)->isEnabled());
    EXPECT_EQ(List(kIdAv)->currentText().toStdString(), "2.8");
    List(kIdMode)->setCurrentIndex(2);
    dlg.OnSelchangeMode();
    EXPECT_EQ(List(kIdTv)->currentText().toStdString(), "1/250");
    EXPECT_TRUE(List(kIdTv)->isEnabled());
}

TEST_F(MainDlgStartTest, StoredZoomIsHeldWithinTheModelsRange) {
    Store([](CStoredSettings& s) { s.nZoom = 100; });
    StartMainDlg();  // a G2: 11 positions
    EXPECT_EQ(Zoom()->maximum(), 10);
    EXPECT_EQ(Zoom()->value(), 10);
    CloseMainDlg();
    // Closing stored the held value, so the original 100 is gone and has to be planted again for
    // the next model.
    EXPECT_EQ(Stored().nZoom, 10);

    Store([](CStoredSettings& s) { s.nZoom = 100; });
    // Comes before the start, because the window connects while starting. With 128 as the maximum,
    // the stored 100 fits and is left alone.
    UseCamera("PowerShot Pro90 IS");
    StartMainDlg();
    EXPECT_EQ(Zoom()->maximum(), 128);
    EXPECT_EQ(Zoom()->value(), 100);
}

TEST_F(MainDlgStartTest, ListWithoutSelectionIsStoredAsMinusOneAndComesBackEmpty) {
    Store([](CStoredSettings& s) {
        s.nWhiteBalance = 6;  // outside the list
        s.nIso = 4;
    });
    StartMainDlg();
    // A stored position outside the list selects nothing, which Qt reports as -1. Neither list
    // falls back to its default entry.
    EXPECT_EQ(List(kIdWhiteBalance)->currentIndex(), -1);
    EXPECT_EQ(List(kIdIso)->currentIndex(), -1);
    CloseMainDlg();
    CStoredSettings stored = Stored();
    EXPECT_EQ(stored.nWhiteBalance, -1);
    EXPECT_EQ(stored.nIso, -1);
    // The second start reads -1 itself, which must again leave the list empty.
    StartMainDlg();
    EXPECT_EQ(List(kIdWhiteBalance)->currentIndex(), -1);
}

// The controller's own boxes (its text is the controller's) come through the
// window's message box.
TEST_F(MainDlgStartTest, UntestedModelIsWarnedAbout) {
    UseCamera("PowerShot S40");
    CMainDlg& dlg = StartMainDlg();
    // One warning and no more, and it does not stop the connection, as the next checks show.
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Warning");
    EXPECT_TRUE(dlg.IsConnected());
    EXPECT_EQ(Status(), "Connected to camera - PowerShot S40");
    EXPECT_EQ(Zoom()->maximum(), 128);
}

TEST_F(MainDlgStartTest, ModelDecidesSliderRangeAndMacro) {
    UseCamera("PowerShot Pro90 IS");
    CMainDlg& dlg = StartMainDlg();
    EXPECT_EQ(Zoom()->maximum(), 128);
    // isHidden() tells whether the box itself was hidden, whatever the state of the window around
    // it; isVisible() would also be false in a window that is not shown.
    EXPECT_TRUE(Check(kIdMacro)->isHidden());
    EXPECT_EQ(Status(), "Connected to camera - PowerShot Pro90 IS");

    // OnConnect() is a toggle: it disconnects here and connects on the second call. The camera is
    // exchanged in between, while no link is open.
    dlg.OnConnect();
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(Status(), "Not connected to camera");
    EXPECT_EQ(ConnectCaption(), "Connect");

    UseCamera("PowerShot G1");
    dlg.OnConnect();
    EXPECT_EQ(Status(), "Connected to camera - PowerShot G1");
    // Changing the model has to undo what the previous one did: the macro box returns and the
    // slider's range shrinks from 128 to 10.
    EXPECT_FALSE(Check(kIdMacro)->isHidden());
    EXPECT_EQ(Zoom()->maximum(), 10);
    EXPECT_EQ(Zoom()->value(), 10);
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(MainDlgStartTest, NoCameraLeavesTheWindowNotConnected) {
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot G2");
    config.bAttached = false;
    SetSimConfig(config);
    CMainDlg& dlg = StartMainDlg();
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(Status(), "Error connecting to camera");
    EXPECT_EQ(ConnectCaption(), "Connect");
    EXPECT_TRUE(m_messageBox.boxes.empty());

    // Plugged in later, the Connect button finds it.
    config.bAttached = true;
    // The change to the local copy has no effect until it is handed to the simulator again.
    SetSimConfig(config);
    dlg.OnConnect();
    EXPECT_TRUE(dlg.IsConnected());
}

TEST_F(MainDlgStartTest, LaterConnectionsLookForTheCameraFirst) {
    CMainDlg& dlg = StartMainDlg();
    int looked = 0;
    // Set after the start, so the first connection has already been made and is not counted.
    dlg.SetBeforeConnect([this, &looked] {
        ++looked;
        UseCamera("PowerShot G1");  // as if a backend had found another camera
    });
    dlg.OnConnect();  // disconnecting does not look
    EXPECT_EQ(looked, 0);
    dlg.OnConnect();
    EXPECT_EQ(looked, 1);
    // The hook switched to the G1, and the G1 is what got connected, so it ran before the camera
    // was opened.
    EXPECT_EQ(Status(), "Connected to camera - PowerShot G1");
}

TEST_F(MainDlgStartTest, TheFirstConnectionAlreadyUsesTheProgramsHooks) {
    simcam::SimConfig config = simcam::GetConfig();
    config.bAttached = false;
    SetSimConfig(config);
    int chosen = 0;
    // The hooks go in with the start call because the window connects during it; setting them
    // afterwards would be too late for the first attempt.
    CConnectHooks hooks;
    hooks.chooseBackend = [&chosen] {
        ++chosen;
        return std::string("simulated camera");
    };
    hooks.failureHint = [] { return std::string("Unplug the other program's hold."); };
    CMainDlg& dlg = StartMainDlg(std::move(hooks));

    // Once for one attempt, even though that attempt failed.
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(Control<QLineEdit>(dlg, mainDlg::kIdStatus)
                    ->toolTip()
                    .contains(QStringLiteral("Camera: simulated camera")));
    // A failed connection shows no box: how to get the camera back follows
    // the status.
    EXPECT_EQ(Status(), "Error connecting to camera: Unplug the other program's hold.");
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

// A hint too long for the status line is in its tip, whole.
TEST_F(MainDlgStartTest, ALongConnectionHintCanBeReadWholeInTheStatusTip) {
    simcam::SimConfig config = simcam::GetConfig();
    config.bAttached = false;
    SetSimConfig(config);
    const std::string hint =
        "No camera found on USB. Connect a Canon PowerShot G1, G2 or Pro90 IS, switch it on "
        "with its dial at a shooting position and connect again.";
    CConnectHooks hooks;
    hooks.chooseBackend = [] { return std::string("libgphoto2"); };
    // The text is captured by value, so the hook does not depend on the life of the local string.
    hooks.failureHint = [hint] { return hint; };
    CMainDlg& dlg = StartMainDlg(std::move(hooks));
    const std::string status = "Error connecting to camera: " + hint;
    EXPECT_EQ(Status(), status);
    // The paragraph tag makes Qt treat the tip as rich text, which it wraps; a plain tip of this
    // length would be a single very long line.
    EXPECT_EQ(Control<QLineEdit>(dlg, mainDlg::kIdStatus)->toolTip().toStdString(),
              "<p>Camera: libgphoto2<br>" + status + "</p>");
    // Setting the text of a QLineEdit leaves the cursor at the end, and a long text is then
    // scrolled to its tail. Position 0 keeps the beginning in view.
    EXPECT_EQ(Control<QLineEdit>(dlg, mainDlg::kIdStatus)->cursorPosition(), 0)
        << "shown from its start";
    EXPECT_TRUE(m_messageBox.boxes.empty());

    // Once connected, the short status needs no tip of its own.
    config.bAttached = true;
    SetSimConfig(config);
    dlg.OnConnect();
    EXPECT_EQ(Control<QLineEdit>(dlg, mainDlg::kIdStatus)->toolTip().toStdString(),
              "Camera: libgphoto2");
}

TEST_F(MainDlgStartTest, FailedDisconnectionCountsAsNotConnected) {
    CMainDlg& dlg = StartMainDlg();
    simcam::Faults().FailCommand(psCommand::kLeaveReleaseMode,
                                 psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    // The camera refuses to leave release mode, yet the window must let go of the link: the camera
    // pointer is null and the button offers Connect again. Keeping the link would make the next
    // click another attempt to disconnect.
    dlg.OnConnect();
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(dlg.Camera(), nullptr);
    EXPECT_EQ(Status(), "Error disconnecting from camera");
    EXPECT_EQ(ConnectCaption(), "Connect");

    // Lifts the fault so that the new connection runs under normal conditions.
    simcam::Faults().Reset();
    dlg.OnConnect();
    EXPECT_TRUE(dlg.IsConnected());
}

// The Tv and Av lists run the controller's limits when the user chooses, and
// show what the limits made of them.
TEST_F(MainDlgStartTest, TvAndAvChoicesRunTheLimits) {
    // Does what a user's choice does: selects the entry, then runs the handler that applies the
    // limits. The index alone would leave the other list unchanged.
    auto choose = [this](int id, int index) {
        List(id)->setCurrentIndex(index);
        if (id == kIdTv)
            m_pMainDlg->OnSelchangeTv();
        else
            m_pMainDlg->OnSelchangeAv();
    };
    // No camera yet: the limits of any other model (1/1000 needs f/4.0).
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot G1");
    config.bAttached = false;
    SetSimConfig(config);
    CMainDlg& dlg = StartMainDlg();
    // Manual mode leaves both lists open to the user, so each choice can push the other one.
    List(kIdMode)->setCurrentIndex(4);  // Manual
    dlg.OnSelchangeMode();
    // The order matters, because the latest choice stands and the other value gives way: 1/1000
    // moves the aperture from 2.8 to 4.0, and choosing 2.8 again then moves the speed to 1/800.
    choose(kIdAv, 4);   // 2.8
    choose(kIdTv, 40);  // 1/1000
    EXPECT_EQ(List(kIdAv)->currentText().toStdString(), "4.0");
    choose(kIdAv, 4);  // 2.8 again: the speed slows to 1/800
    EXPECT_EQ(List(kIdTv)->currentText().toStdString(), "1/800");
}

}  // namespace
