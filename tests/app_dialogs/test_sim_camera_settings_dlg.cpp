// The simulated camera's settings window: what it shows, what OK stores and
// arms, refused entries, and its run as the driver's settings operation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <thread>

#include "app/CCameraSettingsDlg.h"
#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CSimCameraSettingsDlg.h"
#include "app/CSystemMenu.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "simcam/SimCamera.h"
#include "support/qt/CWindowTest.h"

namespace {

using D = CSimCameraSettingsDlg;

// Drives the simulated camera's settings window against the simulator's live configuration and
// fault switches, while message boxes are recorded. The fixture's own dlg serves tests that start
// from the default state; Open gives a second window for state that the test sets up first.
class SimCameraSettingsDlg : public CWindowTest {
protected:
    template <typename T>
    T* Get(int id) {
        return Control<T>(dlg, id);
    }
    void Ok() { QTest::mouseClick(Get<QPushButton>(D::kIdOk), Qt::LeftButton); }

    // A window takes its contents when it is constructed. The member dlg was filled before the
    // test body ran, so a test that changes the configuration or arms faults needs a new window
    // from here to see them.
    std::unique_ptr<CSimCameraSettingsDlg> Open() {
        return std::make_unique<CSimCameraSettingsDlg>(m_messageBox);
    }

    CSimCameraSettingsDlg dlg{m_messageBox};
};

TEST_F(SimCameraSettingsDlg, ShowsTheLiveConfiguration) {
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot G1");
    config.nPortKind = 2;
    config.bAttached = false;
    // Assigns the whole mask rather than adding a bit, so record exchange is the only capability
    // left and the remote release box has to come up unticked.
    config.dwCapabilities = D::kCapRecordExchange;
    config.strOwner = "Ann Example";
    config.nShutterLagMs = 250;
    config.nProcessingMs = 900;
    config.nTransferKBps = 400;
    // Held in milliseconds but shown in seconds: 60000 / 1000 gives the "60" expected below. The
    // shutter lag and processing fields show their milliseconds unchanged.
    config.nAutoPowerOffMs = 60000;
    simcam::SetConfig(config);

    const auto shown = Open();
    auto get = [&](int id) { return Control<QWidget>(*shown, id); };
    EXPECT_EQ(shown->windowTitle(), "Simulated Camera Settings");
    EXPECT_EQ(static_cast<QComboBox*>(get(D::kIdModel))->currentText(), "PowerShot G1");
    EXPECT_EQ(static_cast<QComboBox*>(get(D::kIdPort))->currentText(), "Serial");
    EXPECT_FALSE(static_cast<QCheckBox*>(get(D::kIdAttached))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(get(D::kIdRemoteRelease))->isChecked());
    EXPECT_TRUE(static_cast<QCheckBox*>(get(D::kIdRecordExchange))->isChecked());
    EXPECT_EQ(static_cast<QLineEdit*>(get(D::kIdOwner))->text(), "Ann Example");
    EXPECT_EQ(static_cast<QLineEdit*>(get(D::kIdShutterLag))->text(), "250");
    EXPECT_EQ(static_cast<QLineEdit*>(get(D::kIdProcessing))->text(), "900");
    EXPECT_EQ(static_cast<QLineEdit*>(get(D::kIdTransferRate))->text(), "400");
    EXPECT_EQ(static_cast<QLineEdit*>(get(D::kIdPowerOff))->text(), "60");
    EXPECT_EQ(static_cast<QComboBox*>(get(D::kIdEvent))->currentText(), "None");
}

TEST_F(SimCameraSettingsDlg, OkStoresTheConfigurationForTheNextRun) {
    simcam::SimConfig before = simcam::GetConfig();
    before.dwCapabilities |= 0x00000004;  // a flag the window does not show
    simcam::SetConfig(before);
    const auto edited = Open();
    Control<QComboBox>(*edited, D::kIdModel)->setCurrentText("PowerShot Pro90 IS");
    // The row and the stored value differ by one: row 1 is saved as port kind 2, the kind the
    // window shows as "Serial".
    Control<QComboBox>(*edited, D::kIdPort)->setCurrentIndex(1);
    Control<QCheckBox>(*edited, D::kIdRemoteRelease)->setChecked(false);
    Control<QLineEdit>(*edited, D::kIdOwner)->setText("Bea");
    // Blanks around a number are accepted, and 0 is a valid entry, stored as 0 milliseconds.
    Control<QLineEdit>(*edited, D::kIdPowerOff)->setText(" 0 ");
    Control<QLineEdit>(*edited, D::kIdTransferRate)->setText("120");
    edited->accept();
    EXPECT_EQ(edited->result(), QDialog::Accepted);

    const simcam::SimConfig live = simcam::GetConfig();
    EXPECT_EQ(live.strModel, "PowerShot Pro90 IS");
    EXPECT_EQ(live.nPortKind, 2);
    EXPECT_EQ(live.dwCapabilities & D::kCapRemoteRelease, 0u);
    // OK may change only the capability bits that have a tick box. Building the mask from the
    // boxes alone would lose 0x4 here, although the user never touched it.
    EXPECT_EQ(live.dwCapabilities & 0x00000004, 0x00000004u);
    EXPECT_EQ(live.strOwner, "Bea");
    EXPECT_EQ(live.nAutoPowerOffMs, 0u);
    EXPECT_EQ(live.nTransferKBps, 120u);
    // The live configuration and the saved one must agree, because a later run starts from what
    // LoadConfig returns.
    EXPECT_EQ(simcam::LoadConfig(), live);
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(SimCameraSettingsDlg, RefusesNumbersItCannotTake) {
    const simcam::SimConfig before = simcam::GetConfig();
    // One text for each way to fail: nothing entered, a negative number, no digits, a fraction,
    // and a value too large for 32 bits, whose unsigned limit is 4294967295.
    for (const char* text : {"", "-1", "abc", "1.5", "99999999999"}) {
        SCOPED_TRACE(text);
        // The same dialog and recorder serve every round, so the list is emptied to make the count
        // of one below belong to this text alone.
        m_messageBox.boxes.clear();
        dlg.show();
        Get<QLineEdit>(D::kIdShutterLag)->setText(text);
        // A valid edit beside the bad one. If OK stored fields one by one as it checked them, this
        // owner could slip into the configuration before the refusal; the comparison with before
        // would catch that.
        Get<QLineEdit>(D::kIdOwner)->setText("Changed");
        Ok();
        ASSERT_EQ(m_messageBox.boxes.size(), 1u);
        EXPECT_EQ(m_messageBox.boxes[0].strText, "Please enter a whole number of 0 or more.");
        EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Error");
        EXPECT_TRUE(dlg.isVisible());  // still open, nothing taken
        EXPECT_EQ(simcam::GetConfig(), before);
    }
}

TEST_F(SimCameraSettingsDlg, OkArmsTheFaultsAndClearRemovesThem) {
    Get<QCheckBox>(D::kIdCorruptJpeg)->setChecked(true);
    // Picked by row, so this also pins the order of the list: row 2 has to mean ArrayCountPastEnd.
    Get<QComboBox>(D::kIdExifDamage)->setCurrentIndex(2);
    Get<QComboBox>(D::kIdFailCommand)->setCurrentText("4 Release");
    Get<QComboBox>(D::kIdFailResult)->setCurrentText("Camera busy");
    Get<QCheckBox>(D::kIdCutTransfer)->setChecked(true);
    Get<QLineEdit>(D::kIdCutAfter)->setText("1000");
    Get<QComboBox>(D::kIdEvent)->setCurrentText("Battery door opened");
    dlg.accept();

    simcam::CSimFaults& faults = simcam::Faults();
    EXPECT_TRUE(faults.CorruptJpeg());
    EXPECT_EQ(faults.ExifDamage(), simcam::SimExifDamage::ArrayCountPastEnd);
    EXPECT_EQ(faults.CommandFailure(psCommand::kRelease), psErr::Llsdk(psErr::DEVICE_BUSY));
    // The failure is tied to the chosen command; a different command must still go through.
    EXPECT_FALSE(faults.CommandFailure(psCommand::kSetReleaseParams).has_value());
    // The event is not read from the simulator's faults like the others: the dialog keeps it and
    // hands it out through PendingEvent.
    EXPECT_EQ(dlg.PendingEvent(), 0x40004u);
    const auto cut = faults.PendingTransferCut();
    // Stops here when no cut is armed, since reading through an empty optional on the next line
    // would be undefined.
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->nBytes, 1000u);

    // A second window shows the armed faults, and clears them.
    faults.CutNextTransfer(500, psErr::Llsdk(psErr::COMM_DISCONNECTED));
    const auto again = Open();
    EXPECT_TRUE(Control<QCheckBox>(*again, D::kIdCorruptJpeg)->isChecked());
    EXPECT_EQ(Control<QComboBox>(*again, D::kIdFailCommand)->currentText(), "4 Release");
    QTest::mouseClick(Control<QPushButton>(*again, D::kIdClearFaults), Qt::LeftButton);
    // The clear button works at once, without OK: the simulator's faults are already gone here,
    // and the checks at the end show that the window's own fields were reset to match.
    EXPECT_FALSE(faults.CorruptJpeg());
    EXPECT_EQ(faults.ExifDamage(), simcam::SimExifDamage::None);
    EXPECT_FALSE(faults.CommandFailure(psCommand::kRelease).has_value());
    EXPECT_FALSE(faults.PendingTransferCut().has_value());
    EXPECT_FALSE(Control<QCheckBox>(*again, D::kIdCorruptJpeg)->isChecked());
    EXPECT_EQ(Control<QComboBox>(*again, D::kIdFailCommand)->currentText(), "None");
}

TEST_F(SimCameraSettingsDlg, CancelChangesNothing) {
    const simcam::SimConfig before = simcam::GetConfig();
    dlg.show();
    Get<QLineEdit>(D::kIdOwner)->setText("Someone else");
    // One edit goes to the configuration and one to the faults, because OK stores them in
    // different places and Cancel has to leave both alone.
    Get<QCheckBox>(D::kIdCorruptJpeg)->setChecked(true);
    QTest::mouseClick(Get<QPushButton>(D::kIdCancel), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(simcam::GetConfig(), before);
    EXPECT_FALSE(simcam::Faults().CorruptJpeg());
}

TEST_F(SimCameraSettingsDlg, OffTheGuiThreadTheOperationIsRefused) {
    psResult result = 0;
    // The GUI thread is blocked in join while the call runs, so the refusal has to come back
    // without waiting for that thread; passing the work over to it and waiting would deadlock.
    // After join the result can be read without a race.
    std::thread([&] { result = RunSimCameraSettingsDialog(&m_messageBox); }).join();
    EXPECT_EQ(result, psErr::Llsdk(psErr::NOT_SUPPORTED));
}

// "Camera settings..." on a connected main window opens this window through
// the camera driver; an event armed there reaches the main window once the
// window has closed.
TEST_F(SimCameraSettingsDlg, ArmedEventReachesTheMainWindowAfterClosing) {
    // Puts this dialog behind the driver's settings operation. Without a handler there the driver
    // has no window to open, and the button pressed below would end in an error box.
    InstallSimCameraSettingsDialog();
    CMainDlg main(&m_messageBox);
    main.show();
    ASSERT_TRUE(main.IsConnected());
    CSystemMenu& menu = main.SystemMenu();

    bool shown = false;
    // Two windows are nested here. This runner takes the place of the outer window's modal loop,
    // and the inner callback has to be set before the click, because the click returns only after
    // the driver's window has closed.
    menu.SetModalRunner([&](QDialog& cameraSettings) {
        // Its "Camera's own settings..." button opens the driver's window.
        OnNextModal([&](QWidget* modal) {
            auto* settings = qobject_cast<CSimCameraSettingsDlg*>(modal);
            ASSERT_NE(settings, nullptr);
            shown = true;
            Control<QComboBox>(*settings, D::kIdEvent)->setCurrentText("USB connection lost");
            settings->accept();
        });
        Control<QPushButton>(cameraSettings, CCameraSettingsDlg::kIdDriverSettings)->click();
        cameraSettings.reject();
    });
    menu.OnSysCommand(CSystemMenu::kIdCameraSettings);
    EXPECT_TRUE(shown);
    // Nothing has reached the window while the driver's call ran.
    EXPECT_TRUE(m_messageBox.boxes.empty());
    // The notice is delivered through the event loop, which has not run since the menu command
    // returned, so it has to be pumped before the box appears.
    ASSERT_TRUE(PumpUntil([&] { return !m_messageBox.boxes.empty(); }));
    EXPECT_EQ(m_messageBox.boxes[0].strText, "USB connection to camera lost.");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
}

}  // namespace
