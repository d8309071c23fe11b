#include "controller/CShootingController.h"

#include <algorithm>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "psdkinc/psRecords.h"
#include "shooting/FillReleaseParams.h"
#include "shooting/ModelLimits.h"
#include "shooting/PlanZoom.h"
#include "shooting/WheelSliderPosition.h"
#include "storage/GetNextImageName.h"

CShootingController::CShootingController(IShootingView& view, platform::IMessageBox& messageBox,
                                         psWindowHandle* windowHandle)
    : m_view(view), m_messageBox(messageBox), m_pWindowHandle(windowHandle) {}

CShootingController::~CShootingController() {
    Close();
}

void CShootingController::Close() {
    if (!m_pCamera) return;
    try {
        m_pCamera->Shutdown();
    } catch (...) {
        // The front end ends either way; the link's own teardown follows.
    }
    m_pCamera.reset();
}

// ---- connecting -------------------------------------------------------------

bool CShootingController::Connect() {
    if (m_pCamera) return true;
    // A report of this attempt (how to free a held camera) may come back
    // here while it runs, from a time-lapse sequence that reconnects: a
    // second attempt inside the first would have its link overwritten by the
    // first one's result.
    if (m_bConnecting) return false;
    m_bConnecting = true;
    ShowStatus("Connecting to camera...");
    if (m_beforeConnect) m_beforeConnect();
    SetLink(OpenLink());
    m_bConnecting = false;
    if (m_pCamera) {
        m_usbConnectError = 0;
        m_lastConnectError = 0;
        m_nLastModel = m_pCamera->GetModelIndex();
        m_bCardStale = true;
        ApplyModel();
        ShowStatus("Connected to camera - " + m_pCamera->ModelName());
        if (m_onConnected) m_onConnected(m_nLastModel);
        UpdateZoom();
    }
    UpdateControlStates();
    return m_pCamera != nullptr;
}

std::unique_ptr<CCameraLink> CShootingController::OpenLink() {
    // The link reports to the controller, its only owner.
    ICameraLinkOwner* self = this;
    try {
        return std::make_unique<CCameraLink>(self, psPortKind::kUsb);
    } catch (const psCException& e) {
        // Quietly try the other port kind; the code is kept for the front end.
        m_usbConnectError = e.Code();
    } catch (...) {
        m_usbConnectError = psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION);
    }
    try {
        return std::make_unique<CCameraLink>(self, psPortKind::kSerial);
    } catch (const psCException& e) {
        m_lastConnectError = e.Code();
        const bool cancelled = psErr::NumberOf(e.Code()) == psErr::OPERATION_CANCELLED;
        ReportConnectFailure(cancelled ? "Not connected to camera" : "Error connecting to camera");
    } catch (...) {
        m_lastConnectError = psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION);
        ReportConnectFailure("Error connecting to camera");
    }
    return nullptr;
}

void CShootingController::SetLink(std::unique_ptr<CCameraLink> link) {
    m_pCamera = std::move(link);
    m_view.ShowConnected(m_pCamera ? m_pCamera->Setup() : nullptr);
}

void CShootingController::ReportConnectFailure(const std::string& status) {
    const std::string hint = m_connectFailureHint ? m_connectFailureHint() : std::string();
    if (!hint.empty() && m_hintPlace == HintPlace::kStatusLine) {
        ShowStatus(status + ": " + hint);
        return;
    }
    ShowStatus(status);
    if (!hint.empty()) m_view.ReportError(hint);
}

void CShootingController::ApplyModel() {
    const int model = m_pCamera->GetModelIndex();
    const bool g1g2 = psModelIndex::IsG1OrG2(model);
    m_controls.nSliderMax = g1g2 ? kG1G2SliderMax : kDefaultSliderMax;
    m_controls.nSliderPos = std::clamp(m_controls.nSliderPos, 0, m_controls.nSliderMax);
    m_view.ShowSliderRange(m_controls.nSliderMax);
    if (g1g2 || model == psModelIndex::kPro90IS) {
        m_bMacroShown = g1g2;
        m_view.ShowMacro(m_bMacroShown);
    } else if (!m_bUnattended) {
        // Unattended, nobody is there to close the box, and the model was
        // the same when the sequence began.
        m_messageBox.Show(
            "This software has only been tested with the\nCanon Powershot G1, G2 and "
            "Pro90IS and may\nnot work correctly with the " +
                m_pCamera->ModelName(),
            "Warning", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
    }
}

void CShootingController::Disconnect() {
    if (!m_pCamera) return;
    ShowStatus("Disconnecting from camera...");
    bool failed = false;
    try {
        m_pCamera->Shutdown();
    } catch (...) {
        failed = true;
    }
    // Torn down either way: a link that failed to leave release mode is not
    // used again, and the controller counts as not connected.
    SetLink(nullptr);
    if (m_bBusy) {
        // What the camera had not delivered is gone with the link: nothing
        // will end this shot, so end it here and let the next connection
        // shoot.
        m_bBusy = false;
        m_view.OnShotAbandoned();
    }
    ShowStatus(failed ? "Error disconnecting from camera" : "Not connected to camera");
    UpdateControlStates();
}

std::string CShootingController::ModelName() const {
    return m_pCamera ? m_pCamera->ModelName() : "";
}

int CShootingController::ModelForLimits() const {
    return m_pCamera ? m_pCamera->GetModelIndex() : m_nLastModel;
}

// ---- shots --------------------------------------------------------------------

bool CShootingController::Release(bool preview) {
    if (!m_pCamera || m_bBusy) return false;
    if (preview) m_pCamera->SetPreview(true);
    try {
        SendReleaseSettings();
        const std::string stem = GetNextImageName(m_naming, "");
        m_strShotStem = stem;
        m_pCamera->TakePicture(stem, true);
    } catch (const psCException& e) {
        FailShot(psTransferErrorText(e.Code()));
    } catch (const std::exception& e) {
        FailShot(e.what());
    }
    return m_bBusy;
}

void CShootingController::SendReleaseSettings() {
    psReleaseParams block{};
    m_pCamera->GetReleaseParams(&block);
    // A Macro box the user cannot see cannot stay ticked from another model.
    CShootingControls controls = m_controls;
    if (!m_bMacroShown) controls.bMacro = false;
    FillReleaseParams(block, controls, m_tones, m_pCamera->IsPreview());
    m_bBusy = true;
    m_strLostPicture.clear();
    m_tShotStarted = platform::Clock().MonotonicSecs();
    m_nShotBytes = 0;
    m_nShotSizeQuality = m_pCamera->IsPreview() ? kNoSelection : m_controls.nSizeQuality;
    m_view.OnShotStarted();
    UpdateControlStates();
    m_pCamera->SetReleaseParams(&block);
}

void CShootingController::FailShot(const std::string& text) {
    // The camera refused the shot before releasing: tell the user and end
    // the shot, so the controller is idle and the next shot is a normal one.
    ShowExceptionError(text);
    if (m_pCamera) m_pCamera->SetPreview(false);
    OnShotFinished("", "", text);
}

void CShootingController::ShowExceptionError(const std::string& text) {
    if (m_bUnattended) {
        // A box would stop the sequence's timer until someone closes it.
        m_view.ReportError(text);
        return;
    }
    m_messageBox.Show(text, "Exception Error", platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CShootingController::ShowTransferFailure(const std::string& text) {
    // A lost picture is no camera error: a sequence records the shot as not
    // saved and goes on, so no box may wait for someone to close it.
    if (m_bUnattended) {
        // Kept in sight until the next shot: the rest of this one does not
        // say "Release mode." over it, and what is said between shots
        // carries it along.
        m_strLostPicture = text;
        while (!m_strLostPicture.empty() && m_strLostPicture.back() == '\n')
            m_strLostPicture.pop_back();
        m_view.SetStatusText(m_strLostPicture);
        return;
    }
    ShowExceptionError(text);
}

void CShootingController::SetStatusText(const std::string& text) {
    if (!m_strLostPicture.empty() && m_bBusy) return;
    ShowStatus(text);
}

void CShootingController::ShowStatus(const std::string& text) {
    if (m_strLostPicture.empty()) {
        m_view.SetStatusText(text);
        return;
    }
    m_view.SetStatusText(text + " (last shot: " + m_strLostPicture + ")");
}

void CShootingController::OnShotFinished(const std::string& attributes, const std::string& summary,
                                         const std::string& error) {
    m_bBusy = false;
    m_strLastAttributes = error.empty() ? attributes : "Unknown";
    if (error.empty() && m_nShotBytes > 0 && m_nShotSizeQuality != kNoSelection) {
        m_lastShot.tSeconds = std::time_t(platform::Clock().MonotonicSecs() - m_tShotStarted);
        m_lastShot.nBytes = m_nShotBytes;
        m_lastShot.nSizeQuality = m_nShotSizeQuality;
    }
    // The shot took room on the card, or left it.
    m_bCardStale = true;
    m_view.OnShotFinished(attributes, summary, error);
}

void CShootingController::SetLastSavedFile(const std::string& path) {
    m_strLastSavedFile = path;
    if (!path.empty()) {
        std::error_code error;
        const auto size = std::filesystem::file_size(platform::ToHostPath(path), error);
        if (!error) m_nShotBytes += static_cast<long long>(size);
    }
    m_view.SetLastSavedFile(path);
}

CShootingController::CCardSpace CShootingController::CardSpace() {
    if (!m_pCamera) return {};
    if (m_bCardStale && !m_bBusy) {
        m_bCardStale = false;
        m_card = {};
        psCardSpace space{};
        if (m_pCamera->GetCardSpace(&space) == 0) {
            m_card.nFreeBytes = static_cast<long long>(space.dwFreeKilobytes) * 1024;
            m_card.bKeepsShots = space.dwKeepsShots != 0;
        }
    }
    return m_card;
}

std::string CShootingController::PictureOnItsWay() const {
    if (!m_bBusy || m_strShotStem.empty() || (m_pCamera && m_pCamera->IsPreview())) return "";
    // The next image name ends with the dot its extension follows.
    std::string stem = m_strShotStem;
    if (!stem.empty() && stem.back() == '.') stem.pop_back();
    return platform::ToHostPath(stem);
}

void CShootingController::ForgetLastSavedFile() {
    m_strLastSavedFile.clear();
}

void CShootingController::RunMouseAction(const std::string& action) {
    if (m_bBusy) return;
    if (action == "Release")
        Release(false);
    else if (action == "Preview")
        Release(true);
}

void CShootingController::WheelZoom(int angleDelta, const std::string& action) {
    if (m_bBusy || action != "Zoom") return;
    m_controls.nSliderPos =
        WheelSliderPosition(m_controls.nSliderPos, angleDelta, 0, m_controls.nSliderMax);
    m_view.ShowSliderPosition(m_controls.nSliderPos);
    UpdateZoom();
}

// ---- shooting controls --------------------------------------------------------

void CShootingController::UpdateControlStates() {
    const bool savedFileExists =
        !m_strLastSavedFile.empty() && platform::PathExists(m_strLastSavedFile);
    const CControlEnables enables =
        ::UpdateControlStates(m_controls, m_saved, !m_strLastAttributes.empty(), savedFileExists);
    m_view.ShowExposure(m_controls.nTv, m_controls.nAv);
    m_view.ShowEnables(enables);
}

void CShootingController::OnSelchangeTv() {
    LimitAfterTvChange(ModelForLimits(), m_controls, m_saved);
    m_view.ShowExposure(m_controls.nTv, m_controls.nAv);
    UpdateControlStates();
}

void CShootingController::OnSelchangeAv() {
    LimitAfterAvChange(ModelForLimits(), m_controls, m_saved);
    m_view.ShowExposure(m_controls.nTv, m_controls.nAv);
    UpdateZoom();
    UpdateControlStates();
}

void CShootingController::UpdateZoom() {
    if (!m_pCamera || m_bBusy) return;
    try {
        const CZoomPlan plan = PlanZoom(m_pCamera->GetModelIndex(), m_pCamera->GetZoomPosition(),
                                        m_controls.nSliderPos, m_controls.nSliderMax);
        m_pCamera->SetZoomPosition(plan.nWord);
        std::string focal = plan.strFocal;
        if (plan.bFocalFromBlock) {
            psReleaseParams block{};
            m_pCamera->GetReleaseParams(&block);
            focal = FocalText(block);
        }
        m_strFocal = focal;
        m_view.ShowFocalLength(m_strFocal);
        ApplyApertureLimit(plan.nWidestAv, m_controls, m_saved);
        m_view.ShowExposure(m_controls.nTv, m_controls.nAv);
    } catch (const psCException& e) {
        ShowExceptionError(psTransferErrorText(e.Code()));
    }
}
