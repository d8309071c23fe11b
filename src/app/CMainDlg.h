// The program's main window: every shooting control, the picture of the last
// shot, the zoom slider and the status bar. It binds its widgets to a
// shooting controller, which connects to the camera and runs the Release and
// Preview flows, and it is the controller's view: status texts, errors,
// pictures, progress, the end of every shot and the state of the controls.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>

#include "app/CQtWindowHandle.h"
#include "app/CShotInputFilter.h"
#include "backend/CCameraSettings.h"
#include "controller/CShootingController.h"
#include "controller/IShootingView.h"
#include "imaging/CHistogram.h"
#include "settings/CSettingsStore.h"
#include "shooting/CSavedExposure.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/ITimeLapseHost.h"

class CCompensationField;
class CHistogramDlg;
class CMainWindowExtras;
class CMoreSettingsDlg;
class CShootingControlsView;
class CSystemMenu;
class CTimeLapseDlg;
class IPathPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// What the program wires in before the window's first connection.
struct CConnectHooks {
    // Chooses the camera backend before each connection and names it; the
    // status line's tip shows the name.
    std::function<std::string()> chooseBackend;
    // A text for the user after both connection attempts failed, or "".
    std::function<std::string()> failureHint;
    // A connection has just succeeded.
    std::function<void()> onConnected;
};

class CMainDlg : public QDialog, public ITimeLapseHost, private IShootingView {
    Q_OBJECT
public:
    // Added to the title while the simulated camera is connected.
    static constexpr const char* kSimulatedTitle = " - simulated camera";
    // Release and Preview act only while connected, yet stay enabled (Enter
    // and the mouse actions must find them as always): their tips say so.
    static constexpr const char* kReleaseTip = "Take a picture and save it (Enter, Ctrl+R)";
    static constexpr const char* kPreviewTip =
        "Take a small picture that is shown but not saved (Ctrl+P)";
    static constexpr const char* kNeedsCameraTip =
        "Not connected to a camera: press Connect (bottom left) first";

    // Creates the window and initialises it: defaults, the settings store,
    // the picture area, the connection to the camera and the free space.
    // Without a message box or folder picker the desktop's own are used.
    // `hooks` are in place before that first connection.
    explicit CMainDlg(platform::IMessageBox* messageBox = nullptr,
                      IPathPicker* pathPicker = nullptr, QWidget* parent = nullptr,
                      CConnectHooks hooks = {});
    // Writes the settings store, then releases the picture, the camera link,
    // the histogram window and the More Settings object, in that order.
    ~CMainDlg() override;

    // The status line (the program's notices go there too).
    void SetStatusText(const std::string& text) override;
    std::string StatusText() const;
    // The window's message box and the handle camera events arrive through,
    // both handed to the controller.
    platform::IMessageBox& MessageBox() { return *m_pMessageBox; }
    psWindowHandle* WindowHandle() { return &m_windowHandle; }

    // ITimeLapseHost.
    bool IsBusy() const override { return m_controller.IsBusy(); }
    // True while the user's clicks and keys on the window are dropped: from
    // a shot's start until what was queued at its end has gone.
    bool DropsInput() const;
    bool IsConnected() const override { return m_controller.IsConnected(); }
    void DoRelease() override { OnRelease(); }
    std::string PictureOnItsWay() const override { return m_controller.PictureOnItsWay(); }
    void ConnectIfNeeded() override;
    void DisconnectIfConnected() override;

    // Runs before every connection: the program looks there for a camera
    // plugged in since the last one.
    void SetBeforeConnect(std::function<void()> hook) {
        m_controller.SetBeforeConnect(std::move(hook));
    }
    // Asked after both connection attempts failed: a text that tells the user
    // how to get the camera back (another program holding it, no camera on
    // USB), or "". It follows the status on the status line: a failed
    // connection shows no box.
    void SetConnectFailureHint(std::function<std::string()> hint) {
        m_controller.SetConnectFailureHint(std::move(hint),
                                           CShootingController::HintPlace::kStatusLine);
    }

    // The camera settings window stored new settings: a new backend is
    // chosen afresh, and an idle connected window connects again through it.
    void OnCameraSettingsChanged(const CCameraSettings& before, const CCameraSettings& after);

    // Unticks the Histogram check box (the histogram window calls it when the
    // user closes that window).
    void ClearHistogramCheck();
    // Shows the histogram window in front of all others when the Histogram
    // check box is ticked, hides it otherwise.
    void OnHistogram();

    // For the system menu, the time-lapse dialog and tests.
    CCameraLink* Camera() const { return m_controller.Camera(); }
    // The histogram window, made (hidden, with the last picture's histogram)
    // the first time it is needed, not at start.
    CHistogramDlg& HistogramDlg();
    CMoreSettingsDlg& MoreSettings() const { return *m_pMoreSettingsDlg; }
    // The window's own system menu (Alt+Space, F1, right-click on the status line).
    CSystemMenu& SystemMenu() const { return *m_pSystemMenu; }
    const std::string& LastSavedFile() const { return m_controller.LastSavedFile(); }
    const std::string& LastAttributes() const { return m_controller.LastAttributes(); }
    const CSavedExposure& SavedExposure() const { return m_controller.Saved(); }
    // The picture the picture area shows; null while the area is empty.
    const QPixmap* Picture() const { return m_pPictureBitmap.get(); }
    // Host path of the picture file shown: the last one saved, or one
    // chosen in the Shots window; "" for a preview or nothing.
    const std::string& ShownFile() const { return m_strShownFile; }
    // Shows a saved picture (host path) with its histogram, exposure and
    // attributes, as a shot shows its own.
    void ShowPictureFile(const std::string& hostPath);
    // The shortcuts, the Shots window and the picture viewer.
    CMainWindowExtras& Extras() const { return *m_pExtras; }

    // The handlers, public so the system menu and tests reach them as the
    // buttons do.
    void OnRelease();
    void OnPreview();
    void OnConnect();
    void OnSelchangeMode();
    void OnSelchangeTv();
    void OnSelchangeAv();
    void OnFlash();
    void OnMoreSettings();
    void OnAttributes();
    void OnTimeLapse();
    void OnDelete();
    void UpdateZoom();
    void UpdateControlStates();
    void UpdateDiskSpace();

    // Esc, the close box and the system menu's Close: while a shot is in
    // progress the window waits until its pictures are saved (the status
    // line says so) and then closes; asked again while waiting, it closes at
    // once.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void InstallConnectHooks(CConnectHooks hooks);
    CShotTriggers ShotTriggers() const;
    void ConnectHandlers();
    void SetDefaults();
    void ReadSettingsStore();
    void ShowRegistryNotices();
    void WriteSettingsStore();
    // The controller's controls and settings into the widgets and the More
    // Settings object.
    void ShowSettings();

    // The widgets and the More Settings object into the controller, before
    // every call that may use them: several lists have no handler.
    CShootingController& Bound();

    // IShootingView.
    void ReportError(const std::string& text) override;
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override;
    void SetTransferProgress(int percent) override;
    void SetLastSavedFile(const std::string& path) override;
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override;
    void ShowSliderRange(int maximum) override;
    void ShowSliderPosition(int position) override;
    void ShowMacro(bool visible) override;
    void ShowFocalLength(const std::string& text) override;
    void ShowExposure(int tv, int av) override;
    void ShowEnables(const CControlEnables& enables) override;
    void ShowConnected(const psSetupApi* link) override;
    void OnShotStarted() override;
    void OnShotAbandoned() override;

    // What is typed into the compensation fields, confirmed before a shot
    // reads them.
    void ConfirmTypedFields();
    void CloseIfWaiting();
    void SendZoomAfterShot();
    CPlanInput PlanInput(int shots, int interval);
    void ShowBlankPicture();
    void ClearPicture();

    std::unique_ptr<platform::IMessageBox> m_pOwnMessageBox;
    platform::IMessageBox* m_pMessageBox;  // the caller's or m_pOwnMessageBox
    std::unique_ptr<IPathPicker> m_pOwnPathPicker;
    IPathPicker* m_pPathPicker = nullptr;

    CTimeLapseDlg* m_pTimeLapseDlg = nullptr;
    bool m_bCloseWhenSaved = false;  // closing waits for the shot in progress
    bool m_bZoomAfterShot = false;   // the slider moved while a shot ran
    CSettingsStore m_settingsStore;
    std::unique_ptr<CHistogramDlg> m_pHistogramDlg;
    CHistogram m_lastHistogram;  // what the histogram window shows once made
    std::unique_ptr<CMoreSettingsDlg> m_pMoreSettingsDlg;
    int m_nIsoIndex = 0;
    std::unique_ptr<QPixmap> m_pPictureBitmap;
    QString m_strCameraTip;                  // "Camera: " and the backend chosen
    std::string m_strShownFile;              // host path, see ShownFile
    std::string m_strShownAttributes;        // of a file chosen in the Shots window
    CMainWindowExtras* m_pExtras = nullptr;  // a child of the window
    // Declared before the controller: its camera link goes first, so no camera
    // work is posted to a handle that no longer exists.
    CQtWindowHandle m_windowHandle;
    // The camera link, the busy flag, the remembered Tv and Av, the last
    // saved file and attributes, and the last model connected.
    CShootingController m_controller{*this, *m_pMessageBox, &m_windowHandle};

    std::unique_ptr<CShootingControlsView> m_pControls;
    CSystemMenu* m_pSystemMenu = nullptr;                // a child of the window
    CShotInputFilter* m_pShotInput = nullptr;            // a child of the window
    CCompensationField* m_pExposureCompField = nullptr;  // children of their lists
    CCompensationField* m_pFlashCompField = nullptr;
    QPushButton* m_pRelease = nullptr;
    QPushButton* m_pConnect = nullptr;
    QPushButton* m_pAttributes = nullptr;
    QPushButton* m_pDelete = nullptr;
    QCheckBox* m_pMacro = nullptr;
    QCheckBox* m_pHistogram = nullptr;
    QSlider* m_pZoom = nullptr;
    QLineEdit* m_pStatus = nullptr;
    QLineEdit* m_pFreeSpace = nullptr;
    QLineEdit* m_pSummary = nullptr;
    QLineEdit* m_pFocalLength = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pPictureArea = nullptr;
};
