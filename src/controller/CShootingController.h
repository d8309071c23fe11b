// One front end's shooting controller: the connection to the camera (USB,
// then once more serial), the handling of the camera's model, the Release
// and Preview flows, the zoom, the Tv/Av rules and limits, and the end of
// every shot. It holds the camera link, the state of the shooting controls,
// the remembered Tv and Av, the tone, naming and mouse settings, the busy
// flag and the last model connected. It is the camera link's only owner: the link
// reports to it, and it shows what the front end needs through that front
// end's one IShootingView. The window and the command line drive it.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "camera/CCameraLink.h"
#include "camera/ICameraLinkOwner.h"
#include "controller/CMouseActions.h"
#include "controller/IShootingView.h"
#include "platform/MessageBox.h"
#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"
#include "shooting/CToneSettings.h"
#include "storage/CNamingSettings.h"

class CShootingController : private ICameraLinkOwner {
public:
    // Slider ranges: 11 zoom steps on a G1 or G2, 129 positions otherwise.
    static constexpr int kG1G2SliderMax = 10;
    static constexpr int kDefaultSliderMax = 128;

    // The front end's view, the message box for the boxes the controller and
    // the link show themselves ("Warning", "Exception Error"), and the window
    // handle the driver delivers camera events through. All three must
    // outlive the controller.
    CShootingController(IShootingView& view, platform::IMessageBox& messageBox,
                        psWindowHandle* windowHandle);
    // Leaves release mode and closes the connection, quietly.
    ~CShootingController() override;
    CShootingController(const CShootingController&) = delete;
    CShootingController& operator=(const CShootingController&) = delete;

    // The front end's controls and settings. A window copies its widgets in
    // before every call; the command line sets them once.
    CShootingControls& Controls() { return m_controls; }
    const CShootingControls& Controls() const { return m_controls; }
    CSavedExposure& Saved() { return m_saved; }
    const CSavedExposure& Saved() const { return m_saved; }
    CToneSettings& Tones() { return m_tones; }
    const CToneSettings& Tones() const { return m_tones; }
    CNamingSettings& Naming() { return m_naming; }
    const CNamingSettings& Naming() const { return m_naming; }
    CMouseActions& MouseActions() { return m_mouseActions; }
    const CMouseActions& MouseActions() const { return m_mouseActions; }

    // Connects unless connected: "Connecting to camera...", the hook of
    // SetBeforeConnect, port kind 3 and then once more 2. A link gets its
    // model applied (slider range, Macro, the "Warning" box for an untested
    // model), "Connected to camera - " and the model name, the hook of
    // SetOnConnected and the zoom; both attempts failing give "Not connected
    // to camera" (cancelled) or "Error connecting to camera", and the
    // Connect button as not connected. A call made while an attempt runs
    // (from a report of that attempt) does nothing and returns false. Ends
    // with UpdateControlStates. True when connected.
    bool Connect();
    // Leaves release mode and drops the link, which is torn down even when
    // leaving fails ("Error disconnecting from camera"); a shot in progress
    // is abandoned. Ends with UpdateControlStates.
    void Disconnect();
    // Drops the link quietly, as the program ends: the view, which may be
    // going away itself, is not told.
    void Close();

    // The Release flow (with `preview`, the Preview button's). Does nothing
    // while not connected or busy. A refusal of the camera before the
    // shutter opens is shown in the "Exception Error" box and ends the shot.
    // True while the shot it started is in progress.
    bool Release(bool preview);
    // A mouse button's action: "Release" or "Preview"; anything else, or a
    // shot in progress, does nothing.
    void RunMouseAction(const std::string& action);
    // A wheel turn of `angleDelta` (120 a notch) with the wheel's action:
    // "Zoom" moves the slider toward Tele when turned away, then the zoom.
    void WheelZoom(int angleDelta, const std::string& action);

    // The rules of the lists, run after the user's choice.
    void OnSelchangeMode() { UpdateControlStates(); }
    void OnSelchangeTv();
    void OnSelchangeAv();
    void OnFlash() { UpdateControlStates(); }
    // Sends the slider's position to the camera as its zoom, shows the focal
    // length and raises the aperture to the widest allowed there. Does
    // nothing while not connected or busy.
    void UpdateZoom();
    void UpdateControlStates();

    // Runs after "Connecting to camera..." and before the first attempt.
    void SetBeforeConnect(std::function<void()> hook) { m_beforeConnect = std::move(hook); }
    // Where the hint of a failed connection goes: the view's ReportError (a
    // terminal's error line), or the status line after the status, for a
    // front end whose errors are boxes: a failed connection shows none, and
    // a time-lapse that reconnects must not take it for a camera error.
    enum class HintPlace { kReportError, kStatusLine };
    // Asked when both attempts failed: a text that says how to get the
    // camera back, or "".
    void SetConnectFailureHint(std::function<std::string()> hint,
                               HintPlace place = HintPlace::kReportError) {
        m_connectFailureHint = std::move(hint);
        m_hintPlace = place;
    }
    // Runs once a camera is connected and its model applied, before the
    // zoom is sent: the last chance to change the controls for that model.
    void SetOnConnected(std::function<void(int model)> hook) { m_onConnected = std::move(hook); }

    // While set (an unattended time-lapse), nothing the controller shows
    // waits for the user: a refusal it would show in the "Exception Error"
    // box goes to the view's ReportError, and the untested-model warning of
    // a reconnection is not shown again.
    void SetUnattended(bool unattended) { m_bUnattended = unattended; }
    bool IsUnattended() const { return m_bUnattended; }

    // The last shot (not a preview) that saved its pictures: release to
    // saved, in whole seconds of the platform clock, the bytes of all its
    // files, and the Size/Quality it was taken with.
    struct CShotMeasure {
        std::time_t tSeconds = 0;
        long long nBytes = -1;  // negative before the first
        int nSizeQuality = kNoSelection;
    };
    const CShotMeasure& LastShot() const { return m_lastShot; }

    // The camera's card as its driver tells it: free bytes (negative when
    // unknown: no camera, or a driver that cannot tell, as the simulated
    // camera's) and whether saved shots stay on it.
    struct CCardSpace {
        long long nFreeBytes = -1;
        bool bKeepsShots = false;
    };
    // Asked of the camera once after connecting and once after each shot,
    // when next wanted while no shot is in progress; in between, and during
    // a shot, the last answer.
    CCardSpace CardSpace();

    // The host path, without extension, that the shot in progress saves its
    // pictures under; "" while none is in progress.
    std::string PictureOnItsWay() const;

    bool IsConnected() const { return m_pCamera != nullptr; }
    bool IsBusy() const { return m_bBusy; }
    CCameraLink* Camera() const { return m_pCamera.get(); }
    // "" while not connected.
    std::string ModelName() const;
    // The model the Tv/Av limits follow: the camera's, or the last one
    // connected (any other model before the first).
    int ModelForLimits() const;
    // The focal length text the zoom last showed; "" before the first.
    const std::string& FocalLength() const { return m_strFocal; }
    // Attributes of the last picture ("Unknown" after a failed shot).
    const std::string& LastAttributes() const { return m_strLastAttributes; }
    const std::string& LastSavedFile() const { return m_strLastSavedFile; }
    // The last picture is gone (deleted): nothing to delete any more.
    void ForgetLastSavedFile();
    // Why the last Connect failed: the USB attempt's code and the serial
    // one's; 0 after a connection.
    psResult UsbConnectError() const { return m_usbConnectError; }
    psResult LastConnectError() const { return m_lastConnectError; }

private:
    // ICameraLinkOwner: the link's reports. The controller keeps what it
    // needs (the end of a shot, the file saved) and shows them on the view.
    void SetStatusText(const std::string& text) override;
    void ReportError(const std::string& text) override { m_view.ReportError(text); }
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override;
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override {
        m_view.ShowPicture(std::move(picture), histogram);
    }
    void SetLastSavedFile(const std::string& path) override;
    void SetTransferProgress(int percent) override { m_view.SetTransferProgress(percent); }
    void ShowTransferFailure(const std::string& text) override;
    psWindowHandle* WindowHandle() override { return m_pWindowHandle; }

    std::unique_ptr<CCameraLink> OpenLink();
    // Every link that comes or goes passes here, so the view shows at once
    // whether there is one and through which library it was opened.
    void SetLink(std::unique_ptr<CCameraLink> link);
    void ReportConnectFailure(const std::string& status);
    // A status of the controller's own, with the picture lost in the last
    // shot, if any, after it.
    void ShowStatus(const std::string& text);
    void ApplyModel();
    void SendReleaseSettings();
    void FailShot(const std::string& text);
    void ShowExceptionError(const std::string& text);

    IShootingView& m_view;
    platform::IMessageBox& m_messageBox;
    psWindowHandle* m_pWindowHandle;
    std::unique_ptr<CCameraLink> m_pCamera;
    CShootingControls m_controls;
    CSavedExposure m_saved;
    CToneSettings m_tones;
    CNamingSettings m_naming;
    CMouseActions m_mouseActions;
    bool m_bBusy = false;
    bool m_bMacroShown = true;  // the Macro box is hidden for a Pro90 IS
    bool m_bConnecting = false;
    bool m_bUnattended = false;
    std::int64_t m_tShotStarted = 0;  // monotonic seconds: a jump of the wall clock is no shot time
    long long m_nShotBytes = 0;
    std::string m_strShotStem;     // the shot in progress's picture name (drive form)
    std::string m_strLostPicture;  // unattended: the last shot's lost picture, until the next
    int m_nShotSizeQuality = kNoSelection;  // of the shot in progress; none for a preview
    CShotMeasure m_lastShot;
    CCardSpace m_card;
    bool m_bCardStale = true;
    int m_nLastModel = psModelIndex::kOther;
    std::string m_strFocal;
    std::string m_strLastAttributes;
    std::string m_strLastSavedFile;
    psResult m_usbConnectError = 0;
    psResult m_lastConnectError = 0;
    std::function<void()> m_beforeConnect;
    std::function<std::string()> m_connectFailureHint;
    HintPlace m_hintPlace = HintPlace::kReportError;
    std::function<void(int)> m_onConnected;
};
