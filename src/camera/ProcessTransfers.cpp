// The transfer of one completed release: every announced picture is
// fetched, saved under the shot's names, shown, and described.
#include <cstdio>
#include <memory>
#include <optional>

#include "camera/CByteViewStream.h"
#include "camera/CCameraLink.h"
#include "camera/CPictureWriter.h"
#include "camera/CProgressMemStream.h"
#include "camera/SavePartialPicture.h"
#include "camera/SavePicture.h"
#include "imaging/CExifAttributes.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"
#include "platform/DebugOutput.h"
#include "platform/UserPath.h"
#include "psdk/psCException.h"
#include "psdk/psCMemStream.h"
#include "psdkinc/psControl.h"
#include "storage/FormatSize.h"

// The state of one run: the texts of the last picture described, the last
// failure, and the histogram every decode fills.
struct CTransferRun {
    std::string strAttributes;
    std::string strSummary;
    std::string strError;
    CHistogram histogram;
    std::optional<uint32_t> shotWord;  // word 0 of the shot's announcements
    // A raw shot's thumbnail, saved beside its raw file once that is on disk,
    // so that a run cut short never leaves a thumbnail looking like a picture.
    std::unique_ptr<psCMemStream> pThumbnail;
};

namespace {

constexpr uint32_t kFullCapacity = 0x300000;
constexpr uint32_t kPreviewCapacity = 0x80000;
constexpr uint32_t kThumbnailGrowth = 1000;
constexpr uint8_t kPriorityAboveNormal = 3;
constexpr uint8_t kPriorityNormal = 2;

const char* const kAttributesUnreadable =
    "The attributes of this picture could not be read: its Exif data is damaged.";

void Describe(const uint8_t* data, uint32_t length, CTransferRun& texts) {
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

std::string SavedText(const CSavedPicture& saved, uint32_t length) {
    std::string text = "Saved image " + platform::ToUserPath(saved.strName) + ", " +
                       FormatSize(static_cast<int32_t>(length / 1024));
    if (!saved.bNameDurable)
        text += " (its folder could not be synced to the disk: a crash now could still lose it)";
    return text;
}

}  // namespace

void CCameraLink::Fetch(const psEventData& record, psCStream& sink, uint32_t kind) {
    // The link has no release control only after Shutdown: nothing to fetch from.
    if (!m_pReleaseControl) throw psCException(psErr::Hlsdk(psErr::NOT_SUPPORTED), nullptr, 0);
    m_pReleaseControl->GetReleasedData(record, sink, kind);
}

// Decodes the bytes into the display image and shows it. A picture that does
// not decode is still kept; the owner is shown nothing and an empty
// histogram, so what it shows never belongs to an earlier picture.
void CCameraLink::Show(const uint8_t* data, uint32_t length, CTransferRun& run) {
    std::unique_ptr<CDisplayImage> picture = DecodeJpegToBitmap(data, length, run.histogram);
    if (!picture) platform::OutputDebugString("Received picture could not be decoded\n");
    m_pMainDlg->ShowPicture(std::move(picture), run.histogram);
}

void CCameraLink::ReportSaved(const CSavedPicture& saved, uint32_t length) {
    if (m_bSaveImage) {
        m_pMainDlg->SetStatusText(SavedText(saved, length));
        m_pMainDlg->SetLastSavedFile(saved.strName);
    } else {
        m_pMainDlg->SetStatusText("Image not saved");
    }
}

// A preview's full view: shown and described, never saved.
void CCameraLink::TransferPreview(const psEventData& record, CTransferRun& run) {
    CProgressMemStream stream(kPreviewCapacity, m_pMainDlg);
    stream.SetPriority(kPriorityAboveNormal);
    Fetch(record, stream, psEvent::kDataFullView);
    Show(stream.Data(), stream.Length(), run);
    Describe(stream.Data(), stream.Length(), run);
    m_pMainDlg->SetStatusText("Release mode.");
    m_pMainDlg->SetLastSavedFile("");
}

// A name taken meanwhile moves the whole shot to the number its file got,
// so the shot's files keep sharing one number.
CSavedPicture CCameraLink::Landed(const CSavedPicture& saved, const std::string& extension) {
    m_strImageStem = saved.strName.substr(0, saved.strName.size() - extension.size());
    return saved;
}

// Saves one file of the shot on this thread.
CSavedPicture CCameraLink::Save(psCStream& stream, const std::string& extension) {
    return Landed(SavePicture(stream, m_strImageStem, extension), extension);
}

// Starts saving a received full view on a writer thread while this thread
// decodes it for display; none when the shot is not saved.
std::unique_ptr<CPictureWriter> CCameraLink::StartSave(const psCMemStream& stream,
                                                       const std::string& extension) {
    if (!m_bSaveImage) return nullptr;
    return std::make_unique<CPictureWriter>(stream.Data(), stream.Length(), stream.Timestamp(),
                                            m_strImageStem, extension);
}

// Waits for the writer: the name the file was saved under, once it is on
// disk (the stem's own name when the shot is not saved). Throws the save's
// failure.
CSavedPicture CCameraLink::FinishSave(CPictureWriter* writer, const std::string& extension) {
    if (!writer) return CSavedPicture{m_strImageStem + extension};
    return Landed(writer->Finish(), extension);
}

// The thumbnail: saved beside a raw picture, and what a shot is described by
// until a full JPEG view arrives.
void CCameraLink::TransferThumbnail(const psEventData& record, CTransferRun& run) {
    auto stream = std::make_unique<psCMemStream>(0, kThumbnailGrowth);
    stream->SetPriority(kPriorityAboveNormal);
    Fetch(record, *stream, psEvent::kDataThumbnail);
    if (m_bPreview) return;  // fetched so the camera can let go of it
    Describe(stream->Data(), stream->Length(), run);
    if (m_bSaveImage && m_lastReleaseParams.nImageFormat == psImageFormat::kRaw)
        run.pThumbnail = std::move(stream);
}

void CCameraLink::SaveThumbnail(CTransferRun& run) {
    const std::unique_ptr<psCMemStream> thumbnail = std::move(run.pThumbnail);
    if (thumbnail && m_bSaveImage) Save(*thumbnail, "thm");
}

// A full view that may arrive cut short: what arrived of it is kept as
// ".partial" when the driver says the picture is not whole, and the shot
// fails (the camera keeps it on its card).
void CCameraLink::FetchFullView(const psEventData& record, psCMemStream& stream,
                                const std::string& extension) {
    try {
        Fetch(record, stream, psEvent::kDataFullView);
    } catch (const psCException& e) {
        if (m_bSaveImage && psErr::NumberOf(e.Code()) == psErr::FILE_DATA_CORRUPT &&
            stream.Length() > 0) {
            CByteViewStream arrived(stream.Data(), stream.Length(), stream.Timestamp());
            SavePartialPicture(arrived, m_strImageStem, extension);
        }
        throw;
    }
}

// A CCD raw full view: saved as received while every JPEG it carries is
// shown, then its thumbnail beside it.
void CCameraLink::TransferRaw(const psEventData& record, CTransferRun& run) {
    CProgressMemStream stream(kFullCapacity, m_pMainDlg);
    stream.SetPriority(kPriorityAboveNormal);
    FetchFullView(record, stream, "crw");
    const std::unique_ptr<CPictureWriter> writer = StartSave(stream, "crw");
    for (const CRawHeapEntry& entry : FindJpegEntries(stream.Data(), stream.Length()))
        Show(stream.Data() + entry.position, entry.size, run);
    ReportSaved(FinishSave(writer.get(), "crw"), stream.Length());
    SaveThumbnail(run);
}

// A JPEG full view: saved as received while it is shown, then described.
// "Saved image" is said only once the file is on disk.
void CCameraLink::TransferJpeg(const psEventData& record, CTransferRun& run) {
    CProgressMemStream stream(kFullCapacity, m_pMainDlg);
    stream.SetPriority(kPriorityNormal);
    FetchFullView(record, stream, "jpg");
    const std::unique_ptr<CPictureWriter> writer = StartSave(stream, "jpg");
    Show(stream.Data(), stream.Length(), run);
    ReportSaved(FinishSave(writer.get(), "jpg"), stream.Length());
    Describe(stream.Data(), stream.Length(), run);
}

// A failed picture: the user is told, and the rest of the shot is not saved.
void CCameraLink::ReportTransferFailure(const psCException& e, CTransferRun& run) {
    run.strError = psTransferErrorText(e.Code());
    // A lost connection is said once, here or by the camera's event.
    const bool lost = psErr::NumberOf(e.Code()) == psErr::COMM_DISCONNECTED;
    if (!lost || !m_bLostSaid) m_pMainDlg->ShowTransferFailure(run.strError);
    if (lost) m_bLostSaid = true;
    m_pMainDlg->SetStatusText("Release mode.");
    m_bSaveImage = false;
}

void CCameraLink::ProcessTransfers() {
    CTransferRun run;
    uint32_t kind = 0;
    psEventData record{};
    while (m_ready.PopFront(&kind, &record)) {
        run.shotWord = record.dw[0];
        m_pMainDlg->SetStatusText("Transfering image ....");
        try {
            if (kind == psEvent::kDataThumbnail)
                TransferThumbnail(record, run);
            else if (m_bPreview)
                TransferPreview(record, run);
            else if ((record.dw[1] & 0xFF) == psEvent::kFullViewRaw)
                TransferRaw(record, run);
            else
                TransferJpeg(record, run);
        } catch (const psCException& e) {
            ReportTransferFailure(e, run);
        }
    }
    // A raw shot whose full view was never announced still keeps its thumbnail.
    try {
        SaveThumbnail(run);
    } catch (const psCException& e) {
        ReportTransferFailure(e, run);
    }
    ReportShotOutcome(run);
    m_pMainDlg->OnShotFinished(run.strAttributes, run.strSummary, run.strError);
    SetPreview(false);
}

// A camera that keeps its shots on its card may free the card once the
// pictures are safely on disk, and after a preview; a shot that did not
// reach the disk stays on the card.
void CCameraLink::ReportShotOutcome(const CTransferRun& run) {
    if (!run.shotWord || !m_pReleaseControl) return;
    uint32_t outcome = m_bPreview     ? psShotOutcome::kDiscarded
                       : m_bSaveImage ? psShotOutcome::kSaved
                                      : psShotOutcome::kNotSaved;
    m_pReleaseControl->ShotHandled(*run.shotWord, outcome);
}
