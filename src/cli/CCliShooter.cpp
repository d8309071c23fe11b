#include "cli/CCliShooter.h"

#include "backend/CameraBackend.h"
#include "cli/DescribeShootingControls.h"
#include "controller/ApplyShootingOverrides.h"
#include "controller/StoredSettingsMapping.h"

CCliShooter::CCliShooter(CCliShootingView& terminal, const CStoredSettings& stored,
                         const CShootingOverrides& overrides)
    : m_terminal(terminal),
      m_controller(terminal, terminal.MessageBox(), &terminal.Window()),
      m_overrides(overrides) {
    // The lists start at Auto and the slider at its full range; the mode
    // rules fill Tv and Av at the first connection.
    ApplyStoredSettings(stored, m_controller);
    m_controller.SetOnConnected([this](int model) { ApplyOverridesOnce(model); });
    // A real camera can be held by another program; say how to free it.
    m_controller.SetConnectFailureHint(CameraBackendFailureHint);
}

bool CCliShooter::Connect() {
    if (m_controller.IsConnected()) return true;
    // Before the status line, so the backend's line comes first.
    if (m_beforeConnect) m_beforeConnect();
    const bool firstConnection = !m_bOverridesApplied;
    if (!m_controller.Connect()) return false;
    // From now on "auto" keeps to a real camera that goes away.
    NoteCameraConnected();
    if (firstConnection)
        m_notes = ::OverrideNotes(m_overrides, m_controller.Controls(), m_controller.ModelName());
    return true;
}

void CCliShooter::ApplyOverridesOnce(int model) {
    // The model's limits and slider range are known now; the controller sends
    // the zoom and runs the mode rules afterwards.
    if (m_bOverridesApplied) return;
    ApplyShootingOverrides(m_overrides, model, m_controller.Controls(), m_controller.Saved());
    m_bOverridesApplied = true;
}

void CCliShooter::Disconnect() {
    m_controller.Disconnect();
}

void CCliShooter::ConnectIfNeeded() {
    if (!m_controller.IsConnected()) Connect();
}

void CCliShooter::DisconnectIfConnected() {
    if (m_controller.IsConnected()) Disconnect();
}

bool CCliShooter::Release(bool preview) {
    if (!m_controller.IsConnected() || m_controller.IsBusy()) return false;
    // A fresh outcome for this shot, whatever ends it: a refusal before the
    // shutter opens is recorded as this shot's too.
    m_terminal.BeginShot();
    if (m_controller.Release(preview) && m_onShutterReleased) {
        auto hook = std::move(m_onShutterReleased);
        m_onShutterReleased = nullptr;
        hook();
    }
    return m_controller.IsBusy();
}

bool CCliShooter::WaitForShot(std::chrono::milliseconds silence,
                              const std::function<bool()>& stop) {
    // Short waits, so that `stop` (a Ctrl-C) is seen soon. The silence
    // counts from the camera's last event, stream write or progress.
    constexpr std::chrono::milliseconds kSlice{100};
    auto done = [&] { return !m_controller.IsBusy() || m_terminal.ErrorReported() || stop(); };
    m_terminal.Window().PumpUntilSilent(done, silence, kSlice);
    // What the camera delivered meanwhile (a lost connection after the last
    // picture) is reported too.
    m_terminal.Window().Pump();
    return !m_controller.IsBusy();
}

std::string CCliShooter::DescribeSettings() const {
    return DescribeShootingControls(m_controller.Controls(), m_controller.Tones(),
                                    m_controller.FocalLength());
}
