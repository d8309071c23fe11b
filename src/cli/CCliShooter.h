// The command line's front end of a shooting controller, the one the main
// window drives too: the shooting controls filled from the settings store
// and the command line, the connection and the Release flow of the controller,
// and waiting for a shot while the command's loop pumps camera work. It is
// the time-lapse sequencer's host, as the main window is in the program.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/CCliShootingView.h"
#include "controller/CShootingController.h"
#include "controller/CShootingOverrides.h"
#include "settings/CStoredSettings.h"
#include "timelapse/ITimeLapseHost.h"

class CCliShooter : public ITimeLapseHost {
public:
    // `terminal` is the controller's view and outlives the shooter. The
    // overrides are applied at the first connection, once the camera model
    // (and so its limits) is known.
    CCliShooter(CCliShootingView& terminal, const CStoredSettings& stored,
                const CShootingOverrides& overrides);
    // The controller leaves release mode and closes the connection, quietly.
    ~CCliShooter() override = default;
    CCliShooter(const CCliShooter&) = delete;
    CCliShooter& operator=(const CCliShooter&) = delete;

    // The Connect button while not connected; false when neither port kind
    // gave a link (the status line says why, LastConnectError the code).
    bool Connect();
    // The Connect button while connected.
    void Disconnect();
    // The Release flow (a preview: the Preview button); false when no shot
    // started, or it ended at once (reported through the terminal).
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

    bool IsBusy() const override { return m_controller.IsBusy(); }
    bool IsConnected() const override { return m_controller.IsConnected(); }
    void DoRelease() override { Release(false); }
    std::string PictureOnItsWay() const override { return m_controller.PictureOnItsWay(); }
    void ConnectIfNeeded() override;
    void DisconnectIfConnected() override;

    // Why the last Connect failed: the USB attempt's code and the serial one's.
    psResult UsbConnectError() const { return m_controller.UsbConnectError(); }
    psResult LastConnectError() const { return m_controller.LastConnectError(); }
    std::string ModelName() const { return m_controller.ModelName(); }
    const CShootingController& Controller() const { return m_controller; }
    CShootingController& Controller() { return m_controller; }
    // A time-lapse runs unattended: see CShootingController::SetUnattended.
    void SetUnattended(bool unattended) { m_controller.SetUnattended(unattended); }
    // The settings the next shot uses, as one line.
    std::string DescribeSettings() const;
    // Lines for the command-line values that the camera's rules changed
    // at the first connection.
    const std::vector<std::string>& OverrideNotes() const { return m_notes; }

private:
    void ApplyOverridesOnce(int model);

    CCliShootingView& m_terminal;
    CShootingController m_controller;
    CShootingOverrides m_overrides;
    bool m_bOverridesApplied = false;
    std::vector<std::string> m_notes;
    std::function<void()> m_beforeConnect;
    std::function<void()> m_onShutterReleased;
};
