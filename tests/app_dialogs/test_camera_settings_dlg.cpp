// The "Camera settings" window of the system menu: it shows and stores the
// backend and keep-going settings, refuses a keep-going time it cannot take,
// and a changed backend reconnects the main window, whose title says when
// the simulated camera is the one in use.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/CCameraSettingsDlg.h"
#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CSystemMenu.h"
#include "app/MainDlgIds.h"
#include "backend/CCameraSettings.h"
#include "platform/UserPath.h"
#include "support/qt/CWindowTest.h"

namespace {

using D = CCameraSettingsDlg;

// The tests open the window through the menu command, with a modal runner working the controls in
// place of a user. `changes` collects the settings before and after each change the menu reports,
// while LoadCameraSettings() gives what was stored, so both effects of OK can be checked.
class CameraSettings : public CWindowTest {
protected:
    // Opens the window from the menu; `edit` works its controls, then OK.
    void OpenAndAccept(const std::function<void(QDialog&)>& edit) {
        // The runner refers to `edit`, which is only sure to last for this call. OnSysCommand()
        // runs it before returning, and each later opening has to set a runner of its own first.
        menu.SetModalRunner([&](QDialog& dialog) {
            edit(dialog);
            Control<QPushButton>(dialog, D::kIdOk)->click();
            if (dialog.isVisible()) dialog.reject();  // refused: leave it as Cancel would
        });
        menu.OnSysCommand(CSystemMenu::kIdCameraSettings);
    }

    // `changes` and `window` come before `menu`, which refers to both, so they are made first and
    // destroyed last.
    std::vector<std::pair<CCameraSettings, CCameraSettings>> changes;
    QWidget window;
    CSystemMenu menu{window,
                     {nullptr, nullptr,
                      [this](const CCameraSettings& before, const CCameraSettings& after) {
                          changes.emplace_back(before, after);
                      }},
                     m_messageBox};
};

TEST_F(CameraSettings, ShowsTheStoredSettingsAndStoresWhatOkTakes) {
    // Saved before the window opens, as it fills its controls from the stored settings: backend,
    // keep-going and minutes.
    ASSERT_TRUE(SaveCameraSettings({"gphoto2", false, 25}));
    OpenAndAccept([](QDialog& dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, D::kIdBackend)->currentText().toStdString(),
                  "Real camera (libgphoto2)");
        EXPECT_FALSE(Control<QCheckBox>(dialog, D::kIdKeepGoing)->isChecked());
        EXPECT_FALSE(Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->text(), "25");
        Control<QComboBox>(dialog, D::kIdBackend)->setCurrentIndex(1);
        Control<QCheckBox>(dialog, D::kIdKeepGoing)->click();
        EXPECT_TRUE(Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->isEnabled());
        // The spaces around the number are dropped: " 45 " is stored as 45.
        Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->setText(" 45 ");
    });
    const CCameraSettings expected{"simulated", true, 45};
    EXPECT_EQ(LoadCameraSettings(), expected);
    // One OK is reported once, with the old and the new settings side by side, however many
    // controls were changed.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, (CCameraSettings{"gphoto2", false, 25}));
    EXPECT_EQ(changes[0].second, expected);
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(CameraSettings, AKeepGoingTimeItCannotTakeIsRefused) {
    // 0 and 1441 lie just outside the range of 1 to 1440 minutes, a day being 24 x 60 = 1440; the
    // other two are not numbers.
    for (const char* minutes : {"0", "1441", "ten", ""}) {
        SCOPED_TRACE(minutes);
        m_messageBox.boxes.clear();
        OpenAndAccept([&](QDialog& dialog) {
            // The minutes are judged only while this box is ticked: the last part of the test
            // leaves it unticked, and there the same "ten" does not stop OK.
            Control<QCheckBox>(dialog, D::kIdKeepGoing)->setChecked(true);
            Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->setText(minutes);
        });
        ASSERT_EQ(m_messageBox.boxes.size(), 1u);
        EXPECT_EQ(m_messageBox.boxes[0].strText,
                  "Please enter a number of minutes from 1 to 1440.");
        EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Error");
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(LoadCameraSettings(), CCameraSettings{});
    // Unticked, the field is not used and keeps its last good value.
    OpenAndAccept([](QDialog& dialog) {
        Control<QComboBox>(dialog, D::kIdBackend)->setCurrentIndex(1);
        Control<QLineEdit>(dialog, D::kIdKeepGoingMinutes)->setText("ten");
    });
    // The 10 does not come from "ten": it is the default, still in force because every OK above
    // was refused. The new backend is stored all the same.
    EXPECT_EQ(LoadCameraSettings(), (CCameraSettings{"simulated", false, 10}));
}

TEST_F(CameraSettings, CancelOrNoChangeStoresNothing) {
    menu.SetModalRunner([](QDialog& dialog) {
        Control<QComboBox>(dialog, D::kIdBackend)->setCurrentIndex(2);
        Control<QPushButton>(dialog, D::kIdCancel)->click();
    });
    menu.OnSysCommand(CSystemMenu::kIdCameraSettings);
    // OK without an edit ends with the same settings it began with, so it is not reported as a
    // change.
    OpenAndAccept([](QDialog&) {});
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(LoadCameraSettings(), CCameraSettings{});
}

TEST_F(CameraSettings, ANewBackendReconnectsTheMainWindowAndTheTitleSaysSimulated) {
    CMainDlg main(&m_messageBox);
    main.show();
    ASSERT_TRUE(main.IsConnected());
    const std::string title = "ShotLinker for Canon Powershot G1, G2 & Pro90 IS";
    EXPECT_EQ(main.windowTitle().toStdString(), title + " - simulated camera");

    // The main window has a menu of its own, so it needs its own runner.
    main.SystemMenu().SetModalRunner([](QDialog& dialog) {
        Control<QComboBox>(dialog, D::kIdBackend)->setCurrentIndex(1);
        Control<QPushButton>(dialog, D::kIdOk)->click();
    });
    QLineEdit* status = Control<QLineEdit>(main, mainDlg::kIdStatus);
    // Emptied so that the text found below must have been written after this point, by the
    // reconnection.
    status->clear();
    main.SystemMenu().OnSysCommand(CSystemMenu::kIdCameraSettings);
    EXPECT_EQ(LoadCameraSettings().strBackend, "simulated");
    EXPECT_TRUE(main.IsConnected());
    EXPECT_EQ(status->text().toStdString(), "Connected to camera - PowerShot G2");

    // On a connected window OnConnect() disconnects, and the title loses its " - simulated camera"
    // ending.
    main.OnConnect();
    ASSERT_FALSE(main.IsConnected());
    EXPECT_EQ(main.windowTitle().toStdString(), title);
}

TEST_F(CameraSettings, OffersTheAttachedCamerasAndStoresTheRealCameraChoices) {
    const std::vector<CRealCamera> attached = {{"PowerShot G2", "usb:001,005"},
                                               {"PowerShot Pro90 IS", "usb:001,006"}};
    CSystemMenu withCameras{window,
                            {nullptr, nullptr,
                             [this](const CCameraSettings& before, const CCameraSettings& after) {
                                 changes.emplace_back(before, after);
                             },
                             [&] { return attached; }},
                            m_messageBox};
    CCameraSettings stored;
    // Neither attached camera has this port, so the list gets four entries: the first camera
    // found, the two attached and the stored port, which stays selected and is marked as having no
    // camera.
    stored.strPort = "usb:002,009";  // a camera switched off now
    ASSERT_TRUE(SaveCameraSettings(stored));
    withCameras.SetModalRunner([](QDialog& dialog) {
        QComboBox* cameras = Control<QComboBox>(dialog, D::kIdPort);
        ASSERT_EQ(cameras->count(), 4);
        EXPECT_EQ(cameras->itemText(0).toStdString(), "First camera found");
        EXPECT_EQ(cameras->itemText(2).toStdString(), "PowerShot Pro90 IS on usb:001,006");
        EXPECT_EQ(cameras->currentText().toStdString(), "usb:002,009 (no camera there now)");
        EXPECT_FALSE(Control<QLineEdit>(dialog, D::kIdDebugLogFile)->isEnabled());
        // Item 2 is attached[1], as "First camera found" takes item 0, so the port of the second
        // attached camera is the one stored.
        cameras->setCurrentIndex(2);
        Control<QCheckBox>(dialog, D::kIdKeepOnCard)->click();
        Control<QCheckBox>(dialog, D::kIdDebugLog)->click();
        EXPECT_TRUE(Control<QLineEdit>(dialog, D::kIdDebugLogFile)->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(dialog, D::kIdDebugLogFile)->text(), "~/shotlinker-debug.log");
        Control<QPushButton>(dialog, D::kIdOk)->click();
    });
    withCameras.OnSysCommand(CSystemMenu::kIdCameraSettings);
    const CCameraSettings taken = LoadCameraSettings();
    EXPECT_EQ(taken.strPort, "usb:001,006");
    EXPECT_TRUE(taken.bKeepOnCard);
    // The field shows the path from ~, but the settings hold what FromUserPath() makes of it;
    // ToUserPath() leads back to the text that was shown.
    EXPECT_EQ(taken.strDebugLog, platform::FromUserPath("~/shotlinker-debug.log"));
    EXPECT_EQ(platform::ToUserPath(taken.strDebugLog), "~/shotlinker-debug.log");
    ASSERT_EQ(changes.size(), 1u);

    // A ticked log needs a file.
    withCameras.SetModalRunner([](QDialog& dialog) {
        // Blanks alone count as no file. The refused OK stores nothing, so the settings still
        // equal `taken` at the end.
        Control<QLineEdit>(dialog, D::kIdDebugLogFile)->setText("  ");
        Control<QPushButton>(dialog, D::kIdOk)->click();
        if (dialog.isVisible()) dialog.reject();
    });
    withCameras.OnSysCommand(CSystemMenu::kIdCameraSettings);
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strText, "Please enter the file for the debug log.");
    EXPECT_EQ(LoadCameraSettings(), taken);
}

}  // namespace
