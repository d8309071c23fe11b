// The system menu: its entries, each command, the keys that open it, and the
// menu installed on a real main window connected to the simulated camera.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "CRecordingOpener.h"
#include "app/CAboutDlg.h"
#include "app/CCameraSettingsDlg.h"
#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CSystemMenu.h"
#include "camera/CCameraLink.h"
#include "psdkinc/psErrorCodes.h"
#include "simcam/SimCamera.h"
#include "support/qt/CWindowTest.h"

namespace {

// The menu's entries as "text|id", separators as "-".
std::vector<std::string> Entries(QMenu& menu) {
    std::vector<std::string> entries;
    for (QAction* action : menu.actions()) {
        // The text keeps its "&" mnemonic marks, so a comparison covers the access keys as well:
        // the close entry reads "&Close|61536".
        entries.push_back(action->isSeparator() ? std::string("-")
                                                : action->text().toStdString() + "|" +
                                                      std::to_string(action->data().toInt()));
    }
    return entries;
}

// Puts a system menu on a bare widget with no main window behind it. Modal dialogs go to a runner
// that notes their class name and accepts them at once, so a command that opens a window returns
// straight away and the test can read from modals what was opened.
class SystemMenu : public CWindowTest {
protected:
    SystemMenu() {
        menu.SetModalRunner([this](QDialog& dialog) {
            modals.push_back(dialog.metaObject()->className());
            dialog.accept();
        });
        // Only names the folders. They are not created here, so a test that wants help to be found
        // has to make them and the file itself.
        menu.Help().SetFolders(m_env.Root() + "/bin", m_env.Root() + "/share");
    }
    QAction* Action(int id) {
        for (QAction* action : menu.Menu().actions()) {
            // Separators are skipped first because they carry no data, which would read as id 0.
            // The result is null when no entry has the id.
            if (!action->isSeparator() && action->data().toInt() == id) return action;
        }
        return nullptr;
    }

    QWidget window;
    // Stays null in this fixture's tests, so the menu sees no connection. The getter given to menu
    // reads the member at each call, not once at construction.
    psCCamera* camera = nullptr;
    CRecordingOpener opener;
    // Must stay below window and opener, which it is built from and which therefore have to be
    // constructed first.
    CSystemMenu menu{
        window, {[this] { return camera; }, [] { return nullptr; }}, m_messageBox, &opener};
    std::vector<std::string> modals;
};

TEST_F(SystemMenu, HasTheEntriesInOrder) {
    EXPECT_EQ(Entries(menu.Menu()),
              (std::vector<std::string>{
                  "Mi&nimize|61472", "&Close|61536", "-", "R&egister for camera events|1083",
                  "&Unregister for camera events|1084", "-", "Camera se&ttings...|1085",
                  "&Help...|1086", "&About ShotLinker...|16"}));
}

TEST_F(SystemMenu, LeavesOutEntriesWhoseTextIsEmpty) {
    QWidget other;
    // The last argument replaces the text look-up. An empty answer drops only that entry: the full
    // menu has nine rows with its two separators, so eight are left and both separators stay.
    CSystemMenu partial(other, {}, m_messageBox, &opener, [](int id) {
        return id == CSystemMenu::kStrUnregister ? std::string() : CSystemMenu::LoadString(id);
    });
    const auto entries = Entries(partial.Menu());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "&Unregister for camera events|1084"), 0);
    EXPECT_EQ(entries.size(), 8u);
}

TEST_F(SystemMenu, AboutForEveryIdOfItsGroup) {
    // The ids of the group differ only in their low four bits: 16 is 0x10, 17 is 0x11 and 31 is
    // 0x1F, while 32 is 0x20 and falls outside. False means that the command was not handled, and
    // no dialog may have been opened for it.
    for (int id : {16, 17, 31}) {
        EXPECT_TRUE(menu.OnSysCommand(id)) << id;
    }
    EXPECT_EQ(modals, (std::vector<std::string>{"CAboutDlg", "CAboutDlg", "CAboutDlg"}));
    EXPECT_FALSE(menu.OnSysCommand(32));
    EXPECT_FALSE(menu.OnSysCommand(999));
    EXPECT_EQ(modals.size(), 3u);
}

TEST_F(SystemMenu, TriggeringAnEntryRunsItsCommand) {
    Action(CSystemMenu::kIdAbout)->trigger();
    EXPECT_EQ(modals, std::vector<std::string>{"CAboutDlg"});
}

TEST_F(SystemMenu, HelpFromTheMenuAndFromF1) {
    std::filesystem::create_directories(m_env.Root() + "/bin");
    std::ofstream(m_env.Root() + "/bin/ShotLinker.htm") << "<html></html>";
    Action(CSystemMenu::kIdHelp)->trigger();
    window.show();
    // A shortcut bound to a window fires only while that window is active, so the test activates
    // it by hand before sending the key.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F1);
    const std::string path = m_env.Root() + "/bin/ShotLinker.htm";
    // The same path twice, once for the menu entry and once for the key.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{path, path}));
}

TEST_F(SystemMenu, AltSpaceOpensTheMenu) {
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);
    // The key press has already returned, so the menu must open without blocking; one run through
    // exec() would hold the test inside keyClick.
    EXPECT_TRUE(menu.Menu().isVisible());
    menu.Menu().close();
}

TEST_F(SystemMenu, RegisterAndUnregisterTellTheOutcome) {
    Action(CSystemMenu::kIdRegister)->trigger();
    Action(CSystemMenu::kIdUnregister)->trigger();
    // Repeated on purpose: the entry was removed by the call before, so this one has to produce
    // the error box checked as boxes[2].
    Action(CSystemMenu::kIdUnregister)->trigger();
    ASSERT_EQ(m_messageBox.boxes.size(), 3u);
    EXPECT_EQ(m_messageBox.boxes[0].strText, "Vavodaruzo registered with Still Camera Interface");
    EXPECT_EQ(m_messageBox.boxes[1].strText, "Unregistered Vavodaruzo with Still Camera Interface");
    EXPECT_NE(m_messageBox.boxes[2].strText.find("Error code: -2147024894"), std::string::npos);
    for (const CShownBox& box : m_messageBox.boxes) {
        EXPECT_EQ(box.strCaption, "ShotLinker");
        EXPECT_EQ(box.icon, platform::MbIcon::None);
    }
}

TEST_F(SystemMenu, MinimizeMinimisesTheWindow) {
    window.show();
    EXPECT_TRUE(menu.OnSysCommand(CSystemMenu::kIdMinimize));
    EXPECT_TRUE(window.isMinimized());
}

// Unticking "Camera attached" must not lock the user out: without a
// connection the button opens the simulated camera's own window.
TEST_F(SystemMenu, CameraSettingsWithoutACameraOfferTheSimulatedCamerasWindow) {
    int shown = 0;
    // The handler is kept by the simulator, outside this fixture, and refers to the local counter.
    // It has to be removed at the end of the test, or a later call would write to a dead variable.
    simcam::SetSettingsDialogHandler([&](psWindowHandle*) -> psResult {
        ++shown;
        return 0;
    });
    bool driverButtonEnabled = false;
    menu.SetModalRunner([&](QDialog& dialog) {
        modals.push_back(dialog.metaObject()->className());
        auto* button = Control<QPushButton>(dialog, CCameraSettingsDlg::kIdDriverSettings);
        driverButtonEnabled = button->isEnabled();
        // Clicked while the dialog is still alive inside the runner. The handler runs within the
        // click, so shown is final when OnSysCommand returns.
        button->click();
        dialog.reject();
    });
    EXPECT_TRUE(menu.OnSysCommand(CSystemMenu::kIdCameraSettings));
    EXPECT_EQ(modals, std::vector<std::string>{"CCameraSettingsDlg"});
    EXPECT_TRUE(driverButtonEnabled);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(m_messageBox.boxes.empty());
    simcam::SetSettingsDialogHandler({});
}

// A setting that forces the real camera, in any of the names the backend
// takes, leaves nothing to open without a connection; the others offer the
// simulated camera's window.
TEST_F(SystemMenu, CameraSettingsWithoutAConnectionOfferWhatTheStoredBackendUses) {
    // Names are compared without regard to case, and an unknown one such as "something" is treated
    // like "auto", not like the real camera.
    const struct {
        const char* backend;
        bool enabled;
    } cases[] = {
        {"auto", true},     {"simulated", true},   {"Simulated", true},   {"gphoto2", false},
        {"GPhoto2", false}, {"libgphoto2", false}, {"LibGphoto2", false}, {"something", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backend);
        CCameraSettings settings;
        settings.strBackend = c.backend;
        // The menu is told nothing about the change; it has to read the saved settings afresh each
        // time the window opens, as one menu serves all the rounds.
        ASSERT_TRUE(SaveCameraSettings(settings));
        // Starts as the opposite of the expected value, so a round in which the runner is never
        // called fails instead of passing by chance.
        bool enabled = !c.enabled;
        menu.SetModalRunner([&](QDialog& dialog) {
            enabled =
                Control<QPushButton>(dialog, CCameraSettingsDlg::kIdDriverSettings)->isEnabled();
            dialog.reject();
        });
        EXPECT_TRUE(menu.OnSysCommand(CSystemMenu::kIdCameraSettings));
        EXPECT_EQ(enabled, c.enabled);
    }
}

// The main window's own system menu, connected to the simulator.
class MainWindowSystemMenu : public CWindowTest {
protected:
    MainWindowSystemMenu() {
        main = std::make_unique<CMainDlg>(&m_messageBox);
        main->show();
        menu = &main->SystemMenu();
    }
    ~MainWindowSystemMenu() override { main.reset(); }
    // Camera settings opens its window; the driver's own is behind a button there.
    void ShowDriverSettings() {
        // Stands in for the modal loop: it presses the button, then closes the window. The
        // driver's answer, and an error box if there is one, are therefore complete when
        // ShowDriverSettings returns.
        menu->SetModalRunner([](QDialog& dialog) {
            Control<QPushButton>(dialog, CCameraSettingsDlg::kIdDriverSettings)->click();
            dialog.reject();
        });
        menu->OnSysCommand(CSystemMenu::kIdCameraSettings);
    }

    std::unique_ptr<CMainDlg> main;
    // Points at the menu that belongs to main, so it is valid only while that window exists.
    CSystemMenu* menu = nullptr;
};

TEST_F(MainWindowSystemMenu, CameraSettingsReachTheConnectedCamera) {
    ASSERT_TRUE(main->IsConnected());
    std::vector<psWindowHandle*> owners;
    simcam::SetSettingsDialogHandler([&](psWindowHandle* owner) -> psResult {
        owners.push_back(owner);
        return 0;
    });
    ShowDriverSettings();
    // One call, with the main window's own handle as owner, so the driver can place its window
    // over the right parent.
    EXPECT_EQ(owners, std::vector<psWindowHandle*>{main->WindowHandle()});
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(MainWindowSystemMenu, CameraSettingsRefusedAreShown) {
    struct Case {
        bool handler;
        psResult result;
        const char* code;
    };
    // In the first row no handler is installed, so the 0 is not used and the code shown comes from
    // the driver itself. In the second the handler runs and its own result has to reach the box.
    const Case cases[] = {
        {false, 0, "(0x02000007)"},  // the driver has no settings window
        {true, psErr::Llsdk(psErr::COMM_DISCONNECTED), "(0x020000C1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_messageBox.boxes.clear();
        // Both branches are written as SettingsDialogHandler because the conditional operator
        // needs a common type, and a bare lambda and an empty handler have different ones.
        simcam::SetSettingsDialogHandler(
            c.handler ? simcam::SettingsDialogHandler([&](psWindowHandle*) { return c.result; })
                      : simcam::SettingsDialogHandler());
        ShowDriverSettings();
        ASSERT_EQ(m_messageBox.boxes.size(), 1u);
        const CShownBox& box = m_messageBox.boxes[0];
        EXPECT_EQ(box.strCaption, "Exception Error");
        EXPECT_EQ(box.icon, platform::MbIcon::Stop);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix; the code may stand anywhere after it.
        EXPECT_EQ(box.strText.rfind("Unable to show the camera settings:\n", 0), 0u) << box.strText;
        EXPECT_NE(box.strText.find(c.code), std::string::npos) << box.strText;
    }
    // The window carries on connected.
    EXPECT_TRUE(main->IsConnected());
}

TEST_F(MainWindowSystemMenu, AltSpaceOpensTheWindowsMenu) {
    // The main window was shown by the fixture but not activated, which the key needs to reach its
    // menu.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(menu->Menu().isVisible());
    menu->Menu().close();
}

TEST_F(MainWindowSystemMenu, RightClickOnTheStatusLineOpensTheMenu) {
    QLineEdit* status = main->findChild<QLineEdit*>("ctl1015");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->contextMenuPolicy(), Qt::CustomContextMenu);
    // Under the custom policy Qt answers a right-click by emitting this signal, so emitting it
    // directly takes the same route without a simulated mouse event. The position is relative to
    // the status line.
    emit status->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu->Menu().isVisible());
    menu->Menu().close();
}

}  // namespace
