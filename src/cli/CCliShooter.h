// What the main window does for a shot, without the window: the connection
// (USB, then once more serial, with the window's status texts), the
// shooting controls filled from the settings store and the command line,
// the zoom sent after connecting, and the Release flow. It is the
// time-lapse sequencer's host, as the main window is in the program.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/CCameraLink.h"
#include "cli/CCliOwner.h"
#include "cli/CShootingOverrides.h"
#include "settings/CStoredSettings.h"
#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"
#include "shooting/CToneSettings.h"
#include "storage/CNamingSettings.h"
#include "timelapse/ITimeLapseHost.h"

class CCliShooter : public ITimeLapseHost {
public:
    // The overrides are applied at the first connection, once the camera
    // model (and so its limits) is known.
    CCliShooter(CCliOwner& owner, const CStoredSettings& stored,
                const CShootingOverrides& overrides);
    // Leaves release mode and closes the connection, quietly.
    ~CCliShooter() override;
    CCliShooter(const CCliShooter&) = delete;
    CCliShooter& operator=(const CCliShooter&) = delete;

    // The Connect button while not connected; false when neither port kind
    // gave a link (the status line says why, LastConnectError the code).
    bool Connect();
    // The Connect button while connected.
    void Disconnect();
    // The Release flow (a preview: the Preview button); false when no shot
    // started, or it ended at once (reported through the owner).
    bool Release(bool preview);
    // Pumps camera work until the shot in progress ends, an error is
    // reported (a lost connection), `stop` says so, or the camera stays
    // silent for `silence`. True when the shot ended.
    bool WaitForShot(std::chrono::milliseconds silence, const std::function<bool()>& stop);

    // Run before every connection attempt (the backend is chosen again).
    void SetBeforeConnect(std::function<void()> hook) { m_beforeConnect = std::move(hook); }
    // Run after the shutter has been released, before any camera work is
    // pumped (the simulator's "usb-lost" fault).
    void SetShutterReleasedHook(std::function<void()> hook) {
        m_onShutterReleased = std::move(hook);
    }

    bool IsBusy() const override { return m_owner.IsBusy(); }
    bool IsConnected() const override { return m_pCamera != nullptr; }
    void DoRelease() override { Release(false); }
    void ConnectIfNeeded() override;
    void DisconnectIfConnected() override;

    // Why the last Connect failed: the USB attempt's code and the serial one's.
    psResult UsbConnectError() const { return m_usbConnectError; }
    psResult LastConnectError() const { return m_lastConnectError; }
    std::string ModelName() const;
    // The settings the next shot uses, as one line.
    std::string DescribeSettings() const;
    // Lines for the command-line values that the camera's rules changed
    // at the first connection.
    const std::vector<std::string>& OverrideNotes() const { return m_notes; }

private:
    std::unique_ptr<CCameraLink> OpenLink();
    void ApplyModel();
    void UpdateZoom();
    void UpdateControlStates();
    void FailShot(const std::string& text);

    CCliOwner& m_owner;
    std::unique_ptr<CCameraLink> m_pCamera;
    CShootingControls m_controls;
    CSavedExposure m_saved;
    CToneSettings m_tones;
    CNamingSettings m_naming;
    CShootingOverrides m_overrides;
    bool m_bOverridesApplied = false;
    std::vector<std::string> m_notes;
    std::string m_strFocal;
    psResult m_usbConnectError = 0;
    psResult m_lastConnectError = 0;
    std::function<void()> m_beforeConnect;
    std::function<void()> m_onShutterReleased;
};
