/*
 * Runs a CShootingController with nobody present: the engine's host calls become connects and
 * releases, and the controller's view callbacks come back as CReports calls. DoRelease marks a
 * shot open, and whichever of OnShotFinished and OnShotAbandoned comes first closes it and reports
 * its end, so a shot is reported ended once.
 */
#include "station/CStationShooter.h"

#include "controller/ApplyShootingOverrides.h"
#include "controller/StoredSettingsMapping.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"

// The controller gets m_window's address, so m_window has to stay declared before it: it is then
// built first and destroyed last.
CStationShooter::CStationShooter(const CStationFile& file, const CStoredSettings& stored)
    : m_controller(*this, *this, &m_window) {
    // Goes first, so that the folder and unattended settings below win over stored ones.
    ApplyStoredSettings(stored, m_controller);
    // The station's own dated tree, whatever the window's folder is.
    CNamingSettings& naming = m_controller.Naming();
    naming.m_strBaseDirectory = platform::FromUserPath(file.strFolder);
    naming.m_bYearSubDir = naming.m_bMonthSubDir = naming.m_bDaySubDir = 1;
    m_controller.SetUnattended(true);
    m_controller.SetOnConnected([this](int model) {
        // The controls of the stored settings for this model, kept so every
        // profile starts from them.
        m_nModel = model;
        // Kept from the first connection alone: by a later one the controls may carry a profile,
        // which would then become part of the base.
        if (m_bBaseKept) return;
        m_baseControls = m_controller.Controls();
        m_baseSaved = m_controller.Saved();
        m_bBaseKept = true;
    });
}

// Closing here lets callbacks still find m_reports, which is destroyed before the controller.
CStationShooter::~CStationShooter() {
    m_controller.Close();
}

void CStationShooter::SetBeforeConnect(std::function<void()> hook) {
    m_controller.SetBeforeConnect(std::move(hook));
}

// Starts from the base each time, so what one window's profile changed does not leak into the next
// window's shots. Before the first connection there is no base, and nothing happens.
void CStationShooter::ApplyProfile() {
    if (!m_bBaseKept) return;
    m_controller.Controls() = m_baseControls;
    m_controller.Saved() = m_baseSaved;
    if (m_pProfile)
        ApplyShootingOverrides(m_pProfile->overrides, m_nModel, m_controller.Controls(),
                               m_controller.Saved());
    m_controller.UpdateZoom();
    m_controller.UpdateControlStates();
}

void CStationShooter::DoRelease() {
    if (!m_controller.IsConnected() || m_controller.IsBusy()) return;
    ApplyProfile();
    // Set before Release, as an end reported from inside that call would otherwise be ignored.
    m_bShotOpen = true;
    m_shotStarted = std::chrono::steady_clock::now();
    m_controller.Release(false);
}

void CStationShooter::ConnectIfNeeded() {
    if (!m_controller.IsConnected()) m_controller.Connect();
}

void CStationShooter::DisconnectIfConnected() {
    if (m_controller.IsConnected()) m_controller.Disconnect();
}

void CStationShooter::PumpFor(std::chrono::milliseconds wait, const std::function<bool()>& done) {
    m_window.PumpUntil(done, wait);
}

void CStationShooter::AbandonShot() {
    if (m_controller.IsBusy()) m_controller.Disconnect();
}

void CStationShooter::ReportError(const std::string& text) {
    if (m_reports.error) m_reports.error(text);
}

void CStationShooter::SetLastSavedFile(const std::string& path) {
    if (!path.empty() && m_reports.saved) m_reports.saved(platform::ToHostPath(path));
}

void CStationShooter::OnShotFinished(const std::string&, const std::string&,
                                     const std::string& error) {
    if (!m_bShotOpen) return;
    // Cleared before the callback, so a release made from within it keeps its own flag.
    m_bShotOpen = false;
    if (m_reports.ended) m_reports.ended(error);
}

void CStationShooter::OnShotAbandoned() {
    if (!m_bShotOpen) return;
    m_bShotOpen = false;
    if (m_reports.ended) m_reports.ended("the connection to the camera was lost during the shot");
}

// Answers without waiting: No to a yes/no question, Ok to other boxes.
platform::MbAnswer CStationShooter::Show(const std::string& text, const std::string& caption,
                                         platform::MbIcon, platform::MbButtons buttons) {
    if (m_reports.note) m_reports.note(caption + ": " + text);
    return buttons == platform::MbButtons::YesNo ? platform::MbAnswer::No : platform::MbAnswer::Ok;
}
