// The transfer of one completed release: every announced picture is
// fetched, saved under the shot's names, shown, and described.
#include <cstdio>

#include "camera/CCameraLink.h"
#include "camera/CProgressMemStream.h"
#include "imaging/CExifAttributes.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"
#include "platform/DebugOutput.h"
#include "psdk/psCException.h"
#include "psdk/psCFileStream.h"
#include "psdk/psCMemStream.h"
#include "psdk/psCopyStream.h"
#include "storage/FormatSize.h"

namespace {

constexpr uint32_t kFullCapacity = 0x300000;
constexpr uint32_t kPreviewCapacity = 0x80000;
constexpr uint32_t kThumbnailGrowth = 1000;
constexpr uint8_t kPriorityAboveNormal = 3;
constexpr uint8_t kPriorityNormal = 2;

const char* const kAttributesUnreadable =
    "The attributes of this picture could not be read: its Exif data is damaged.";

// The texts of one run, kept from the last picture that was described.
struct RunTexts {
    std::string strAttributes;
    std::string strSummary;
    std::string strError;
};

void Describe(const uint8_t* data, uint32_t length, RunTexts& texts) {
    try {
        CExifAttributes attributes(data, length);
        texts.strAttributes = attributes.GetAttributeText();
        texts.strSummary = attributes.GetSummaryText();
    } catch (ExifException) {
        // The picture is kept and shown all the same; only its description is lost.
        texts.strAttributes = kAttributesUnreadable;
        texts.strSummary.clear();
    }
}

std::string SavedText(const std::string& name, uint32_t length) {
    return "Saved image " + name + ", " + FormatSize(static_cast<int32_t>(length / 1024));
}

void SaveStream(psCStream& source, const std::string& name) {
    psCFileStream file(name);
    psCopyStream(source, file);
}

}  // namespace

void CCameraLink::Fetch(const psEventData& record, psCStream& sink, uint32_t kind) {
    // The link has no release control only after Shutdown: nothing to fetch from.
    if (!m_pReleaseControl) throw psCException(psErr::Hlsdk(psErr::NOT_SUPPORTED), nullptr, 0);
    m_pReleaseControl->GetReleasedData(record, sink, kind);
}

void CCameraLink::ProcessTransfers() {
    RunTexts texts;
    CHistogram histogram;

    // Decodes the bytes into the display image and shows it; a picture that
    // does not decode is still kept, it just cannot be shown.
    auto show = [&](const uint8_t* data, uint32_t length) {
        std::unique_ptr<CDisplayImage> picture = DecodeJpegToBitmap(data, length, histogram);
        if (!picture) {
            platform::OutputDebugString("Received picture could not be decoded\n");
            return false;
        }
        m_pMainDlg->ShowPicture(std::move(picture), histogram);
        return true;
    };

    uint32_t kind = 0;
    psEventData record{};
    while (m_ready.PopFront(&kind, &record)) {
        m_pMainDlg->SetStatusText("Transfering image ....");
        try {
            const bool raw = (record.dw[1] & 0xFF) == psEvent::kFullViewRaw;
            if (kind == psEvent::kDataFullView && m_bPreview) {
                CProgressMemStream stream(kPreviewCapacity, m_pMainDlg);
                stream.SetPriority(kPriorityAboveNormal);
                Fetch(record, stream, kind);
                show(stream.Data(), stream.Length());
                Describe(stream.Data(), stream.Length(), texts);
                m_pMainDlg->SetStatusText("Release mode.");
                m_pMainDlg->SetLastSavedFile("");
            } else if (kind == psEvent::kDataThumbnail && m_bPreview) {
                psCMemStream stream(0, kThumbnailGrowth);
                stream.SetPriority(kPriorityAboveNormal);
                Fetch(record, stream, kind);
            } else if (kind == psEvent::kDataThumbnail) {
                psCMemStream stream(0, kThumbnailGrowth);
                stream.SetPriority(kPriorityAboveNormal);
                Fetch(record, stream, kind);
                if (m_bSaveImage && m_lastReleaseParams.nImageFormat == psImageFormat::kRaw)
                    SaveStream(stream, m_strImageStem + "thm");
                Describe(stream.Data(), stream.Length(), texts);
            } else if (raw) {
                CProgressMemStream stream(kFullCapacity, m_pMainDlg);
                stream.SetPriority(kPriorityAboveNormal);
                Fetch(record, stream, kind);
                const std::string name = m_strImageStem + "crw";
                if (m_bSaveImage) SaveStream(stream, name);
                for (const RawHeapEntry& entry : FindJpegEntries(stream.Data(), stream.Length()))
                    show(stream.Data() + entry.position, entry.size);
                if (m_bSaveImage) {
                    m_pMainDlg->SetStatusText(SavedText(name, stream.Length()));
                    m_pMainDlg->SetLastSavedFile(name);
                } else {
                    m_pMainDlg->SetStatusText("Image not saved");
                }
            } else {
                CProgressMemStream stream(kFullCapacity, m_pMainDlg);
                stream.SetPriority(kPriorityNormal);
                Fetch(record, stream, kind);
                show(stream.Data(), stream.Length());
                if (m_bSaveImage) {
                    const std::string name = m_strImageStem + "jpg";
                    SaveStream(stream, name);
                    m_pMainDlg->SetStatusText(SavedText(name, stream.Length()));
                    m_pMainDlg->SetLastSavedFile(name);
                } else {
                    m_pMainDlg->SetStatusText("Image not saved");
                }
                Describe(stream.Data(), stream.Length(), texts);
            }
        } catch (const psCException& e) {
            texts.strError = psTransferErrorText(e.Code());
            m_pMainDlg->MessageBox().Show(texts.strError, "Exception Error", platform::MbIcon::Stop,
                                          platform::MbButtons::Ok);
            m_pMainDlg->SetStatusText("Release mode.");
            m_bSaveImage = false;
        }
    }

    m_pMainDlg->OnShotFinished(texts.strAttributes, texts.strSummary, texts.strError);
    SetPreview(false);
}
