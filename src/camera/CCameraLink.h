// The program's object for one connected camera: connects and identifies the
// model, takes pictures, reacts to the camera's events, and fetches, saves
// and shows every picture of a shot.
#pragma once

#include <memory>
#include <string>

#include "camera/CTransferQueue.h"
#include "camera/ICameraLinkOwner.h"
#include "camera/SavePicture.h"
#include "psdk/psCCamera.h"
#include "psdk/psCReleaseControl.h"
#include "psdkinc/psModelIndex.h"

struct CTransferRun;
class CPictureWriter;
class psCException;
class psCMemStream;

class CCameraLink : public psCCamera {
public:
    // Connects (psCCamera), starts release mode, identifies the model.
    // Throws on any failure, leaving nothing connected.
    CCameraLink(ICameraLinkOwner* owner, uint16_t portKind);
    // Ends release mode if Shutdown has not, swallowing failures.
    ~CCameraLink() override;

    // Leaves release mode and drops the release control. Throws the failure
    // of leaving release mode after the rest has been done.
    void Shutdown();

    void TakePicture(const std::string& stem, bool save);

    void GetReleaseParams(psReleaseParams* block);
    void SetReleaseParams(const psReleaseParams* block);
    uint32_t GetZoomPosition();
    void SetZoomPosition(uint32_t word);
    // The card's free space as the driver tells it; never throws.
    psResult GetCardSpace(psCardSpace* space);

    void SetPreview(bool preview) { m_bPreview = preview; }
    bool IsPreview() const { return m_bPreview; }
    int GetModelIndex() const { return m_nModel; }
    // The model name the camera reports, for the status line.
    std::string ModelName() const;

    // Runs the transfer of every ready announcement (called on release complete).
    void ProcessTransfers();

protected:
    void OnEvent(uint32_t eventCode, const void* eventData, uint32_t dataSize) override;

private:
    static std::string PrepareImageFolder(const std::string& stem);
    void Fetch(const psEventData& record, psCStream& sink, uint32_t kind);
    void FetchFullView(const psEventData& record, psCMemStream& stream,
                       const std::string& extension);
    void Show(const uint8_t* data, uint32_t length, CTransferRun& run);
    void ReportSaved(const CSavedPicture& saved, uint32_t length);
    CSavedPicture Landed(const CSavedPicture& saved, const std::string& extension);
    CSavedPicture Save(psCStream& stream, const std::string& extension);
    std::unique_ptr<CPictureWriter> StartSave(const psCMemStream& stream,
                                              const std::string& extension);
    CSavedPicture FinishSave(CPictureWriter* writer, const std::string& extension);
    void SaveThumbnail(CTransferRun& run);
    void TransferPreview(const psEventData& record, CTransferRun& run);
    void TransferThumbnail(const psEventData& record, CTransferRun& run);
    void TransferRaw(const psEventData& record, CTransferRun& run);
    void TransferJpeg(const psEventData& record, CTransferRun& run);
    template <class Call>
    void Ask(Call call);
    void ReportTransferFailure(const psCException& e, CTransferRun& run);
    void ReportShotOutcome(const CTransferRun& run);

    psReleaseParams m_lastReleaseParams{};
    bool m_bSaveImage = false;
    bool m_bPreview = false;
    // The link's owner (the shooting controller), not owned.
    ICameraLinkOwner* m_pMainDlg;
    std::unique_ptr<psCReleaseControl> m_pReleaseControl;
    std::string m_strImageStem;
    int m_nModel = psModelIndex::kOther;
    // A lost connection is said once: by the failure that met it first, or
    // by the camera's own event. Once the camera has gone nothing more is
    // asked of it, and a shot ends with the words of its going.
    bool m_bLostSaid = false;
    std::string m_strGoneText;
    // Announcements of this connection only: a new connection starts empty.
    CTransferQueue m_pending;
    CTransferQueue m_ready;
};
