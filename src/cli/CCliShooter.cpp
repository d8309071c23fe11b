#include "cli/CCliShooter.h"

#include <algorithm>

#include "cli/ApplyShootingOverrides.h"
#include "cli/DescribeShootingControls.h"
#include "psdk/psCException.h"
#include "psdkinc/psRecords.h"
#include "shooting/FillReleaseParams.h"
#include "shooting/PlanZoom.h"
#include "shooting/UpdateControlStates.h"
#include "storage/GetNextImageName.h"

namespace {

constexpr int kDefaultSliderMax = 128;
constexpr int kG1G2SliderMax = 10;

CShootingControls ControlsOf(const CStoredSettings& stored) {
    CShootingControls controls;
    controls.nMode = stored.nExposureMode;
    controls.nTv = 0;  // the lists start at Auto; the mode rules fill them
    controls.nAv = 0;
    controls.nSizeQuality = stored.nQuality;
    controls.nWhiteBalance = stored.nWhiteBalance;
    controls.nIso = stored.nIso;
    controls.nExposureComp = stored.nExposureCompensation;
    controls.nFlashComp = stored.nFlashCompensation;
    controls.bFlash = stored.nFlash != 0;
    controls.bMacro = stored.nMacro != 0;
    controls.nSliderMax = kDefaultSliderMax;
    // The slider holds any stored position within its range.
    controls.nSliderPos = std::clamp(stored.nZoom, 0, kDefaultSliderMax);
    return controls;
}

CNamingSettings NamingOf(const CStoredSettings& stored) {
    CNamingSettings naming;
    naming.m_strBaseDirectory = stored.strBaseDirectory;
    naming.m_bYearSubDir = stored.nYearSubDir;
    naming.m_bMonthSubDir = stored.nMonthSubDir;
    naming.m_bDaySubDir = stored.nDaySubDir;
    return naming;
}

}  // namespace

CCliShooter::CCliShooter(CCliOwner& owner, const CStoredSettings& stored,
                         const CShootingOverrides& overrides)
    : m_owner(owner),
      m_controls(ControlsOf(stored)),
      m_saved{stored.nShutterSpeed, stored.nAperture},
      m_tones{stored.strContrast, stored.strSaturation, stored.strSharpness},
      m_naming(NamingOf(stored)),
      m_overrides(overrides) {}

CCliShooter::~CCliShooter() {
    if (!m_pCamera) return;
    try {
        m_pCamera->Shutdown();
    } catch (...) {
        // The command ends either way; the link's own teardown follows.
    }
    m_pCamera.reset();
}

std::unique_ptr<CCameraLink> CCliShooter::OpenLink() {
    try {
        return std::make_unique<CCameraLink>(&m_owner, psPortKind::kUsb);
    } catch (const psCException& e) {
        // Quietly try the other port kind; the code is kept for the message.
        m_usbConnectError = e.Code();
    } catch (...) {
        m_usbConnectError = psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION);
    }
    try {
        return std::make_unique<CCameraLink>(&m_owner, psPortKind::kSerial);
    } catch (const psCException& e) {
        m_lastConnectError = e.Code();
        const bool cancelled = psErr::NumberOf(e.Code()) == psErr::OPERATION_CANCELLED;
        m_owner.SetStatusText(cancelled ? "Not connected to camera" : "Error connecting to camera");
    } catch (...) {
        m_lastConnectError = psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION);
        m_owner.SetStatusText("Error connecting to camera");
    }
    return nullptr;
}

bool CCliShooter::Connect() {
    if (m_pCamera) return true;
    if (m_beforeConnect) m_beforeConnect();
    m_owner.SetStatusText("Connecting to camera...");
    m_pCamera = OpenLink();
    if (!m_pCamera) {
        UpdateControlStates();
        return false;
    }
    m_lastConnectError = 0;
    m_usbConnectError = 0;
    ApplyModel();
    m_owner.SetStatusText("Connected to camera - " + m_pCamera->ModelName());
    const bool firstConnection = !m_bOverridesApplied;
    if (firstConnection) {
        ApplyShootingOverrides(m_overrides, m_pCamera->GetModelIndex(), m_controls, m_saved);
        m_bOverridesApplied = true;
    }
    UpdateZoom();
    UpdateControlStates();
    if (firstConnection) m_notes = ::OverrideNotes(m_overrides, m_controls, m_pCamera->ModelName());
    return true;
}

void CCliShooter::ApplyModel() {
    const int model = m_pCamera->GetModelIndex();
    m_controls.nSliderMax =
        model == CCameraLink::kG1 || model == CCameraLink::kG2 ? kG1G2SliderMax : kDefaultSliderMax;
    m_controls.nSliderPos = std::clamp(m_controls.nSliderPos, 0, m_controls.nSliderMax);
    if (model == CCameraLink::kOtherModel)
        m_owner.MessageBox().Show(
            "This software has only been tested with the\nCanon Powershot G1, G2 and "
            "Pro90IS and may\nnot work correctly with the " +
                m_pCamera->ModelName(),
            "Warning", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
}

void CCliShooter::Disconnect() {
    if (!m_pCamera) return;
    m_owner.SetStatusText("Disconnecting from camera...");
    bool failed = false;
    try {
        m_pCamera->Shutdown();
    } catch (...) {
        failed = true;
    }
    // Torn down either way: a link that failed to leave release mode is not
    // used again.
    m_pCamera.reset();
    // What the camera had not delivered went with the link: nothing else
    // would end that shot.
    if (m_owner.IsBusy()) m_owner.AbandonShot();
    m_owner.SetStatusText(failed ? "Error disconnecting from camera" : "Not connected to camera");
    UpdateControlStates();
}

void CCliShooter::ConnectIfNeeded() {
    if (!m_pCamera) Connect();
}

void CCliShooter::DisconnectIfConnected() {
    if (m_pCamera) Disconnect();
}

bool CCliShooter::Release(bool preview) {
    if (!m_pCamera || m_owner.IsBusy()) return false;
    if (preview) m_pCamera->SetPreview(true);
    try {
        psReleaseParams block{};
        m_pCamera->GetReleaseParams(&block);
        FillReleaseParams(block, m_controls, m_tones, m_pCamera->IsPreview());
        m_owner.BeginShot();
        UpdateControlStates();
        m_pCamera->SetReleaseParams(&block);
        const std::string stem = GetNextImageName(m_naming, "");
        m_pCamera->TakePicture(stem, true);
    } catch (const psCException& e) {
        FailShot(psTransferErrorText(e.Code()));
        return false;
    } catch (const std::exception& e) {
        FailShot(e.what());
        return false;
    }
    if (m_owner.IsBusy() && m_onShutterReleased) {
        auto hook = std::move(m_onShutterReleased);
        m_onShutterReleased = nullptr;
        hook();
    }
    return m_owner.IsBusy();
}

void CCliShooter::FailShot(const std::string& text) {
    // The camera refused the shot before releasing: tell the user and end
    // the shot, so the next one is a normal one.
    m_owner.MessageBox().Show(text, "Exception Error", platform::MbIcon::Stop,
                              platform::MbButtons::Ok);
    if (m_pCamera) m_pCamera->SetPreview(false);
    if (!m_owner.IsBusy()) m_owner.BeginShot();
    m_owner.OnShotFinished("", "", text);
}

bool CCliShooter::WaitForShot(std::chrono::milliseconds silence,
                              const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    // Short waits, so that `stop` (a Ctrl-C) is seen soon.
    constexpr std::chrono::milliseconds kSlice{100};
    auto done = [&] { return !m_owner.IsBusy() || m_owner.ErrorReported() || stop(); };
    while (!done()) {
        m_owner.Window().PumpUntil(done, kSlice);
        if (!done() && Clock::now() - m_owner.LastActivity() > silence) break;
    }
    // What the camera delivered meanwhile (a lost connection after the last
    // picture) is reported too.
    m_owner.Window().Pump();
    return !m_owner.IsBusy();
}

void CCliShooter::UpdateZoom() {
    if (!m_pCamera || m_owner.IsBusy()) return;
    try {
        CZoomPlan plan = PlanZoom(m_pCamera->GetModelIndex(), m_pCamera->GetZoomPosition(),
                                  m_controls.nSliderPos, m_controls.nSliderMax);
        m_pCamera->SetZoomPosition(plan.nWord);
        m_strFocal = plan.strFocal;
        if (plan.bFocalFromBlock) {
            psReleaseParams block{};
            m_pCamera->GetReleaseParams(&block);
            m_strFocal = FocalText(block);
        }
        ApplyApertureLimit(plan.nWidestAv, m_controls, m_saved);
    } catch (const psCException& e) {
        m_owner.MessageBox().Show(psTransferErrorText(e.Code()), "Exception Error",
                                  platform::MbIcon::Stop, platform::MbButtons::Ok);
    }
}

void CCliShooter::UpdateControlStates() {
    ::UpdateControlStates(m_controls, m_saved, false, false);
}

std::string CCliShooter::ModelName() const {
    return m_pCamera ? m_pCamera->ModelName() : "";
}

std::string CCliShooter::DescribeSettings() const {
    return DescribeShootingControls(m_controls, m_tones, m_strFocal);
}
