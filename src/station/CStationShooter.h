// The station's front end of a shooting controller, the one the window and
// the command line drive too: the stored settings with the profile of the
// window in force laid over them before every shot, pictures in the
// station's dated tree (<folder>/YYYY/MM/DD), and the time-lapse engine's
// host. Nothing it shows waits for a person: the controller's boxes are
// answered at once, and what they say goes to the station's log.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "controller/CShootingController.h"
#include "platform/MessageBox.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "settings/CStoredSettings.h"
#include "station/CStationFile.h"
#include "timelapse/ITimeLapseHost.h"

class CStationShooter : public ITimeLapseHost,
                        private IShootingView,
                        private platform::IMessageBox {
public:
    CStationShooter(const CStationFile& file, const CStoredSettings& stored);
    ~CStationShooter() override;
    CStationShooter(const CStationShooter&) = delete;
    CStationShooter& operator=(const CStationShooter&) = delete;

    // What the station learns of each shot and of the camera.
    struct CReports {
        std::function<void(const std::string& hostPath)> saved;
        std::function<void(const std::string& error)> ended;  // "" when it went well
        std::function<void(const std::string& text)> error;   // a camera error or a lost link
        std::function<void(const std::string& text)> note;    // a box the controller showed
    };
    void SetReports(CReports reports) { m_reports = std::move(reports); }
    // Asked before each connection attempt (the backend is chosen again).
    void SetBeforeConnect(std::function<void()> hook);
    // The profile of the next shot; null shoots with the stored settings.
    void SetProfile(const CStationProfile* profile) { m_pProfile = profile; }

    // ITimeLapseHost.
    bool IsBusy() const override { return m_controller.IsBusy(); }
    bool IsConnected() const override { return m_controller.IsConnected(); }
    void DoRelease() override;
    std::string PictureOnItsWay() const override { return m_controller.PictureOnItsWay(); }
    void ConnectIfNeeded() override;
    void DisconnectIfConnected() override;

    // Runs the camera's work that is queued now.
    void Pump() { m_window.Pump(); }
    // Runs camera work as it comes, for at most `wait`, or until `done`.
    void PumpFor(std::chrono::milliseconds wait, const std::function<bool()>& done);
    // The shot in progress is given up on (the camera stopped answering):
    // the link is dropped, which ends the shot.
    void AbandonShot();

    const std::string& Status() const { return m_strStatus; }
    std::string ModelName() const { return m_controller.ModelName(); }
    const CShootingController& Controller() const { return m_controller; }
    // When the shot in progress was released, on the steady clock.
    std::chrono::steady_clock::time_point ShotStarted() const { return m_shotStarted; }

private:
    void ApplyProfile();

    // IShootingView.
    void SetStatusText(const std::string& text) override { m_strStatus = text; }
    void ReportError(const std::string& text) override;
    void ShowPicture(std::unique_ptr<CDisplayImage>, const CHistogram&) override {}
    void SetTransferProgress(int) override {}
    void SetLastSavedFile(const std::string& path) override;
    void OnShotStarted() override {}
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override;
    void OnShotAbandoned() override;
    void ShowSliderRange(int) override {}
    void ShowSliderPosition(int) override {}
    void ShowMacro(bool) override {}
    void ShowFocalLength(const std::string&) override {}
    void ShowExposure(int, int) override {}
    void ShowEnables(const CControlEnables&) override {}
    void ShowConnected(const psSetupApi*) override {}

    // IMessageBox.
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override;

    psCQueuedWindowHandle m_window;
    CShootingController m_controller;
    CReports m_reports;
    const CStationProfile* m_pProfile = nullptr;
    // The controls as the stored settings and the camera's model make them,
    // before any profile.
    CShootingControls m_baseControls;
    CSavedExposure m_baseSaved;
    bool m_bBaseKept = false;
    int m_nModel = 0;
    std::string m_strStatus;
    bool m_bShotOpen = false;
    std::chrono::steady_clock::time_point m_shotStarted;
};
