// The main window's system menu: Qt cannot add entries to the menu the
// window manager draws behind the title bar, so the window carries its own,
// opened with Alt+Space (the key of the window manager's menu) and by a
// right-click on the status line. Besides the standard Minimize and Close it
// holds the camera-event registration, the camera settings (the backend,
// keep-going, and the camera driver's own settings window), the help and
// the About box. F1 opens the help too.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>

#include "app/CHelp.h"
#include "backend/CCameraSettings.h"
#include "platform/MessageBox.h"
#include "psdkinc/psTypes.h"

class CMainDlg;
class QDialog;
class QMenu;
class QWidget;
class psCCamera;

class CSystemMenu : public QObject {
    Q_OBJECT
public:
    // Command identifiers, carried as the data of each menu action.
    static constexpr int kIdRegister = 1083;
    static constexpr int kIdUnregister = 1084;
    static constexpr int kIdCameraSettings = 1085;
    static constexpr int kIdHelp = 1086;
    static constexpr int kIdAbout = 16;
    static constexpr int kIdMinimize = 0xF020;
    static constexpr int kIdClose = 0xF060;

    // String-table identifiers of the entries' texts.
    static constexpr int kStrAbout = 101;
    static constexpr int kStrHelp = 102;
    static constexpr int kStrRegister = 103;
    static constexpr int kStrUnregister = 104;
    static constexpr int kStrCameraSettings = 105;

    // What the menu needs of the main window.
    struct Hooks {
        std::function<psCCamera*()> camera;      // the camera link while connected, else null
        std::function<psWindowHandle*()> owner;  // the window as the camera driver sees it
        // The camera settings were changed and stored.
        std::function<void(const CCameraSettings& before, const CCameraSettings& after)>
            cameraSettingsChanged;
        // The real cameras attached now, for the settings window to offer.
        std::function<std::vector<CRealCamera>()> findCameras;
    };

    using StringLoader = std::function<std::string(int id)>;
    using ModalRunner = std::function<void(QDialog& dialog)>;

    // Builds the menu and binds Alt+Space and F1 to `window`. Without an
    // opener the desktop's is used. An entry whose text loads empty is left
    // out.
    CSystemMenu(QWidget& window, Hooks hooks, platform::IMessageBox& messageBox,
                IDocumentOpener* opener = nullptr, StringLoader loadString = {});
    ~CSystemMenu() override;

    // The text of a string-table entry, "" for an unknown id.
    static std::string LoadString(int id);

    QMenu& Menu() { return *m_pMenu; }
    CHelp& Help() { return m_help; }
    // How modal dialogs run (exec by default); tests answer them instead.
    void SetModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    // A right-click on `widget` opens the menu there.
    void OpenOnRightClick(QWidget& widget);

    // Carries out a command of the menu; false for one it does not handle.
    bool OnSysCommand(int id);
    void Popup(const QPoint& globalPos);
    // At the top-left corner of the window's client area, where the window
    // manager's own menu opens.
    void PopupAtWindow();

private:
    void AddEntry(int commandId, int stringId);
    // The "Camera settings" window; stores what it accepted.
    void ShowCameraSettings();
    // The connected camera driver's own settings window.
    void ShowDriverSettings();
    // Without a connection: the simulated camera's own window.
    void ShowSimulatedCameraSettings();
    void ShowAbout();

    QWidget& m_window;
    Hooks m_hooks;
    platform::IMessageBox& m_messageBox;
    std::unique_ptr<IDocumentOpener> m_pOwnOpener;
    CHelp m_help;
    StringLoader m_loadString;
    ModalRunner m_runModal;
    QMenu* m_pMenu;  // a child of the window
};

// Gives the main window its system menu, the F1 help and the status line's
// right-click; the menu lives as long as the window.
CSystemMenu& InstallSystemMenu(CMainDlg& mainDlg);
