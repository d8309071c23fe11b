#include "camera/CCameraLink.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugOutput.h"
#include "psdk/psCException.h"
#include "storage/CheckFolderTakesFile.h"
#include "storage/CreateImageFolders.h"
#include "storage/PictureFileNames.h"
#include "storage/RecoverInterruptedSaves.h"

namespace {

// The text of a shutdown-class event, or "" for numbers that say nothing.
const char* ShutdownText(uint32_t number) {
    // Unknown numbers give "" and not null, because OnEvent builds a std::string from the result.
    switch (number) {
        case psEvent::kModeDialChanged:
            return "Camera mode dial has changed\nConnection to camera lost.";
        case psEvent::kCompactFlashDoorOpened:
            return "CompactFlash door has been opened\nConnection to camera lost.";
        case psEvent::kBatteryDoorOpened:
            return "Battery door has been opened\nConnection to camera lost.";
        case psEvent::kCameraShutDown:
            return "Connection lost, camera has shutdown";
        case psEvent::kUsbLost:
            return "USB connection to camera lost.";
        default:
            return "";
    }
}

bool IsLostConnection(const psCException& e) {
    return psErr::NumberOf(e.Code()) == psErr::COMM_DISCONNECTED;
}

// Copies an event's payload into a zeroed record. A short or absent payload leaves the remaining
// fields zero, and a longer one is cut at the record's size, so OnEvent can read the fields
// without checking.
psEventData EventDataOf(const void* data, uint32_t size) {
    psEventData record{};
    if (data != nullptr) std::memcpy(&record, data, std::min<size_t>(size, sizeof(record)));
    return record;
}

}  // namespace

CCameraLink::CCameraLink(ICameraLinkOwner* owner, uint16_t portKind)
    : psCCamera(portKind, owner->WindowHandle()), m_pMainDlg(owner) {
    m_pReleaseControl = std::make_unique<psCReleaseControl>(*this);
    m_bPreview = false;
    m_nModel = psModelIndex::Of(GetModel().Name().c_str());
}

CCameraLink::~CCameraLink() {
    // A destructor must not let an exception out, as that would end the program; EndReleaseMode
    // may throw through Shutdown.
    try {
        Shutdown();
    } catch (...) {
        // The connection closes regardless; nobody is left to tell.
    }
}

void CCameraLink::Shutdown() {
    if (!m_pReleaseControl) return;
    // The member is emptied before release mode ends, so a second Shutdown returns at once and the
    // other methods already see no control. The local destroys the control even if EndReleaseMode
    // throws.
    std::unique_ptr<psCReleaseControl> control = std::move(m_pReleaseControl);
    control->EndReleaseMode();  // a failure reaches the caller after the control is gone
}

std::string CCameraLink::ModelName() const {
    return ReportedModelName();
}

void CCameraLink::TakePicture(const std::string& stem, bool save) {
    m_strImageStem = stem;
    m_bSaveImage = save;
    std::string error;
    if (!m_bPreview) error = PrepareImageFolder(stem);
    if (!m_pReleaseControl) error = "Camera not connected";
    if (!IsAlive() && !m_strGoneText.empty()) {
        // Said already when the camera went: the shot only ends.
        m_bPreview = false;
        m_pMainDlg->OnShotFinished("", "", m_strGoneText);
        return;
    }
    if (!error.empty()) {
        // The shot ends here; the next one must not inherit a preview flag.
        m_bPreview = false;
        m_pMainDlg->ReportError(error);
        m_pMainDlg->OnShotFinished("", "", error);
        return;
    }
    try {
        Ask([this] { m_pReleaseControl->Release(); });
    } catch (...) {
        m_bPreview = false;
        throw;
    }
}

// A call to a camera that is still there. Its failure for a lost connection
// is thrown for the caller to show (the event that follows says nothing
// more); once the camera has gone and said so, nothing is asked.
template <class Call>
void CCameraLink::Ask(Call call) {
    if (!IsAlive() && !m_strGoneText.empty()) return;
    try {
        call();
        // It answered: whatever was said of a lost connection is past.
        m_bLostSaid = false;
    } catch (const psCException& e) {
        if (IsLostConnection(e)) m_bLostSaid = true;
        throw;
    }
}

// The shot's folder exists and can take a file before anything is sent to the
// camera; what a killed run left there is dealt with first.
std::string CCameraLink::PrepareImageFolder(const std::string& stem) {
    std::string error = CreateImageFolders(stem);
    if (!error.empty()) return error;
    RecoverInterruptedSaves(FolderOf(stem));
    // Comes last because the folder must exist first, and an empty text from it is what lets
    // TakePicture go on.
    return CheckFolderTakesFile(FolderOf(stem));
}

void CCameraLink::GetReleaseParams(psReleaseParams* block) {
    if (m_pReleaseControl) Ask([&] { m_pReleaseControl->GetReleaseParams(block); });
}

void CCameraLink::SetReleaseParams(const psReleaseParams* block) {
    if (block != nullptr) m_lastReleaseParams = *block;
    if (m_pReleaseControl) Ask([&] { m_pReleaseControl->SetReleaseParams(block); });
}

uint32_t CCameraLink::GetZoomPosition() {
    uint32_t word = 0;
    if (m_pReleaseControl) Ask([&] { word = m_pReleaseControl->GetZoomPosition(); });
    return word;
}

void CCameraLink::SetZoomPosition(uint32_t word) {
    if (m_pReleaseControl) Ask([&] { m_pReleaseControl->SetZoomPosition(word); });
}

psResult CCameraLink::GetCardSpace(psCardSpace* space) {
    return m_pReleaseControl ? m_pReleaseControl->GetCardSpace(space)
                             : psErr::Hlsdk(psErr::NOT_SUPPORTED);
}

void CCameraLink::OnEvent(uint32_t eventCode, const void* eventData, uint32_t dataSize) {
    const uint32_t severity = psEvent::SeverityOf(eventCode);
    const uint32_t number = psEvent::NumberOf(eventCode);
    const psEventData record = EventDataOf(eventData, dataSize);

    if (severity == psEvent::kSeverityNormal) {
        switch (number) {
            case psEvent::kThumbnailOnRelease:
                platform::OutputDebugString("psEVENT_THUMBNAIL_ON_RELEASE\n");
                m_pending.Append(psEvent::kDataThumbnail, record);
                break;
            case psEvent::kFullViewOnRelease:
                platform::OutputDebugString("psEVENT_FULLVIEW_ON_RELEASE\n");
                m_pending.Append(psEvent::kDataFullView, record);
                break;
            case psEvent::kReleaseProgress:
                if (record.dw[0] == psEvent::kReleaseStarting) {
                    m_pMainDlg->SetStatusText("Releasing shutter...");
                } else if (record.dw[0] == psEvent::kReleaseComplete) {
                    m_ready.AppendAll(m_pending);
                    m_pending.Clear();
                    ProcessTransfers();
                }
                break;
            default:
                break;
        }
    } else if (severity == psEvent::kSeverityWarning && number == psEvent::kAboutToShutDown) {
        platform::OutputDebugString("Camera is about to shutdown\n");
        // Answered to the driver as 140: the camera stays awake.
        throw psCException(psErr::DEVICE_STAY_AWAKE, nullptr, 0);
    } else if (severity == psEvent::kSeverityShutdown) {
        platform::OutputDebugString("psEVENT_SEVERITY_SHUTDOWN\n");
        const std::string text = ShutdownText(number);
        if (text.empty()) return;
        m_strGoneText = text;
        // A failure met the lost connection first and was shown in these words.
        const bool said = number == psEvent::kUsbLost && m_bLostSaid;
        m_bLostSaid = true;
        if (!said) m_pMainDlg->ReportError(text);
    }
}
