/*
 * Builds the window's own menu and carries out its commands. Each action holds a command id as its
 * data, and choosing one sends that id to OnSysCommand, which opens a dialog or the help, changes
 * the registration or acts on the window. The camera and the main window are reached through the
 * hooks, which may be left empty and are tested before use. InstallSystemMenu fills them in for
 * the real main window.
 */
#include "app/CSystemMenu.h"

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>
#include <cstdio>

#include "app/CAboutDlg.h"
#include "app/CCameraSettingsDlg.h"
#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CStillImageRegistration.h"
#include "app/MainDlgIds.h"
#include "camera/CCameraLink.h"
#include "psdk/psCCamera.h"
#include "psdk/psCException.h"
#include "simcam/SimCamera.h"

namespace {

std::string CameraSettingsErrorText(psResult code) {
    // "0x", eight hex digits and the terminator take 11 of the 16 bytes; code 5 reads 0x00000005.
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(code));
    return "Unable to show the camera settings:\n" + psDescribeCode(code) + " (" + number + ")";
}

}  // namespace

// Members are built in the order the header declares them, so m_pOwnOpener exists when m_help is
// given it, and m_loadString is set before AddEntry needs it. The window is the parent of both
// this object and the menu, so Qt deletes them with it.
CSystemMenu::CSystemMenu(QWidget& window, Hooks hooks, platform::IMessageBox& messageBox,
                         IDocumentOpener* opener, StringLoader loadString)
    : QObject(&window),
      m_window(window),
      m_hooks(std::move(hooks)),
      m_messageBox(messageBox),
      m_pOwnOpener(opener ? nullptr : std::make_unique<CDesktopOpener>()),
      m_help(messageBox, opener ? *opener : *m_pOwnOpener),
      m_loadString(loadString ? std::move(loadString) : StringLoader(&CSystemMenu::LoadString)),
      m_runModal([](QDialog& dialog) { dialog.exec(); }),
      m_pMenu(new QMenu(&window)) {
    // The standard entries of a window that cannot be resized.
    m_pMenu->addAction(QStringLiteral("Mi&nimize"))->setData(kIdMinimize);
    QAction* close = m_pMenu->addAction(QStringLiteral("&Close"));
    close->setData(kIdClose);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    close->setShortcutContext(Qt::WidgetShortcut);  // shown only: the window manager owns Alt+F4

    m_pMenu->addSeparator();
    AddEntry(kIdRegister, kStrRegister);
    AddEntry(kIdUnregister, kStrUnregister);
    m_pMenu->addSeparator();
    AddEntry(kIdCameraSettings, kStrCameraSettings);
    AddEntry(kIdHelp, kStrHelp);
    AddEntry(kIdAbout, kStrAbout);
    connect(m_pMenu, &QMenu::triggered, this,
            [this](QAction* action) { OnSysCommand(action->data().toInt()); });

    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &window);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, &CSystemMenu::PopupAtWindow);
    // F1 calls the help directly, so it works even when the Help entry was left out of the menu.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    helpKey->setContext(Qt::WindowShortcut);
    connect(helpKey, &QShortcut::activated, this, [this] { m_help.ShowHelp(); });
}

CSystemMenu::~CSystemMenu() = default;

// The letters after '&' must stay distinct within the menu for one key press to choose an entry; n
// and c are taken by Minimize and Close.
std::string CSystemMenu::LoadString(int id) {
    switch (id) {
        case kStrAbout:
            return "&About ShotLinker...";
        case kStrHelp:
            return "&Help...";
        case kStrRegister:
            return "R&egister for camera events";
        case kStrUnregister:
            return "&Unregister for camera events";
        case kStrCameraSettings:
            return "Camera se&ttings...";
        default:
            return {};
    }
}

void CSystemMenu::AddEntry(int commandId, int stringId) {
    const std::string text = m_loadString(stringId);
    if (text.empty()) return;
    m_pMenu->addAction(QString::fromStdString(text))->setData(commandId);
}

// True means that the id was recognised, not that the command succeeded; failures are shown to the
// user where they occur.
bool CSystemMenu::OnSysCommand(int id) {
    switch (id) {
        case kIdRegister:
            CStillImageRegistration(m_messageBox).Register();
            return true;
        case kIdUnregister:
            CStillImageRegistration(m_messageBox).Unregister();
            return true;
        case kIdCameraSettings:
            ShowCameraSettings();
            return true;
        case kIdHelp:
            m_help.ShowHelp();
            return true;
        case kIdMinimize:
            m_window.showMinimized();
            return true;
        case kIdClose:
            m_window.close();
            return true;
        default:
            break;
    }
    // The low four bits of a system command are the system's own.
    if ((id & ~0xF) == kIdAbout) {
        // kIdAbout is 0x10, so any id from 0x10 to 0x1F ends here: 0x13 with its low four bits
        // cleared is 0x10. The ids in the switch must match exactly.
        ShowAbout();
        return true;
    }
    return false;
}

void CSystemMenu::ShowCameraSettings() {
    const CCameraSettings before = LoadCameraSettings();
    // Stays empty when no camera is connected and the stored backend is a real one, as there is
    // then no driver window to open.
    std::function<void()> driverSettings;
    if (m_hooks.camera && m_hooks.camera())
        driverSettings = [this] { ShowDriverSettings(); };
    else if (!CCameraSettingsDlg::IsRealCameraBackend(before.strBackend))
        // Unconnected, the simulated camera's window is how a camera gets
        // attached to it again.
        driverSettings = [this] { ShowSimulatedCameraSettings(); };
    CCameraSettingsDlg dialog(m_messageBox, std::move(driverSettings), &m_window);
    if (m_hooks.findCameras) dialog.SetCameras(m_hooks.findCameras());
    dialog.Load(before);
    m_runModal(dialog);
    // The answer is read from the dialog, because a modal runner returns nothing: a replacement
    // runner must leave the dialog accepted for anything to be stored. Unchanged settings are
    // neither stored nor announced.
    if (dialog.result() != QDialog::Accepted || dialog.Settings() == before) return;
    if (!SaveCameraSettings(dialog.Settings())) {
        m_messageBox.Show("Unable to store the camera settings.", "ERROR", platform::MbIcon::Stop,
                          platform::MbButtons::Ok);
        return;
    }
    if (m_hooks.cameraSettingsChanged) m_hooks.cameraSettingsChanged(before, dialog.Settings());
}

void CSystemMenu::ShowDriverSettings() {
    // The camera is asked for again at this moment instead of being captured when the dialog was
    // built, since the connection may have ended in between. The exception is caught here so that
    // it does not travel through Qt's event handling.
    psCCamera* camera = m_hooks.camera ? m_hooks.camera() : nullptr;
    if (camera == nullptr) return;
    try {
        camera->ShowCameraSettings(m_hooks.owner ? m_hooks.owner() : nullptr);
    } catch (const psCException& e) {
        // The driver refused, or the camera has gone.
        m_messageBox.Show(CameraSettingsErrorText(e.Code()), "Exception Error",
                          platform::MbIcon::Stop, platform::MbButtons::Ok);
    }
}

void CSystemMenu::ShowSimulatedCameraSettings() {
    const psResult result = simcam::ShowSettingsDialog(m_hooks.owner ? m_hooks.owner() : nullptr);
    if (result != 0)
        m_messageBox.Show(CameraSettingsErrorText(result), "Exception Error",
                          platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CSystemMenu::ShowAbout() {
    CAboutDlg about(&m_window);
    m_runModal(about);
}

void CSystemMenu::Popup(const QPoint& globalPos) {
    // Returns at once, unlike exec(); the chosen command arrives later through the triggered
    // signal.
    m_pMenu->popup(globalPos);
}

void CSystemMenu::PopupAtWindow() {
    Popup(m_window.mapToGlobal(QPoint(0, 0)));
}

void CSystemMenu::OpenOnRightClick(QWidget& widget) {
    // This policy makes Qt emit the signal instead of showing the widget's own context menu. The
    // position comes in the widget's coordinates, hence the mapping. The captured reference cannot
    // outlive its widget, as the connection ends when the sender is destroyed.
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&widget, &QWidget::customContextMenuRequested, this,
            [this, &widget](const QPoint& pos) { Popup(widget.mapToGlobal(pos)); });
}

CSystemMenu& InstallSystemMenu(CMainDlg& mainDlg) {
    CSystemMenu::Hooks hooks;
    // CCameraLink is the camera, so the settings window is the one of the
    // camera now connected.
    hooks.camera = [&mainDlg]() -> psCCamera* { return mainDlg.Camera(); };
    hooks.owner = [&mainDlg] { return mainDlg.WindowHandle(); };
    hooks.cameraSettingsChanged = [&mainDlg](const CCameraSettings& before,
                                             const CCameraSettings& after) {
        mainDlg.OnCameraSettingsChanged(before, after);
    };
    hooks.findCameras = FindRealCameras;
    auto* menu = new CSystemMenu(mainDlg, std::move(hooks), mainDlg.MessageBox());
    if (QWidget* status = Control<QWidget>(mainDlg, mainDlg::kIdStatus)) {
        menu->OpenOnRightClick(*status);
    }
    return *menu;
}
