// The driver object over libgphoto2: the table of driver operations, one
// connection to one camera, its worker thread, the settings block it keeps
// and the shots it has announced.
//
// Threads: the operations run on the caller's thread (the owner window's,
// in the program). Each one that needs the camera queues its camera calls
// to the connection's worker thread and waits for them, so the libgphoto2
// Camera object only ever sees the worker. Camera events are posted to the
// owner window (psWindowHandle::Post) and reach the program's callback on
// the owner's thread; picture bytes and progress reach the sink on the
// thread that called Get release data. Close cancels events posted but not
// yet delivered.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "gpcam/CGpShotTable.h"
#include "gpcam/CGpWorker.h"
#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpModels.h"
#include "psdkinc/psReleaseParams.h"
#include "psdkinc/pslBASE_API.h"

namespace gpcam {

class CGpCamera;
class CGpDriver;

// What the program holds: the table first, as every driver object starts.
struct GpDriverObject {
    pslBASE_API base;
    CGpDriver* pDriver;
};

class CGpDriver {
public:
    CGpDriver();
    ~CGpDriver();
    CGpDriver(const CGpDriver&) = delete;
    CGpDriver& operator=(const CGpDriver&) = delete;

    pslBASE_API* Base() { return &m_object.base; }
    // The driver behind a pointer this backend handed out, or nullptr.
    static CGpDriver* FromBase(pslBASE_API* base);

    psResult Identify(psHandle hCamera, psIdentity* identity);
    psResult Open(const psPortDescrip* port, psEventCallback callback, void* context,
                  psHandle* phCamera);
    psResult SettingsDialog(psHandle hCamera);
    psResult Close(psHandle hCamera);
    psResult Query(psHandle hCamera, uint32_t item, uint32_t* value);
    psResult Control(psHandle hCamera, uint32_t command, uint32_t inSize, const void* inData,
                     uint32_t outSize, void* outData);
    psResult GetReleaseData(psHandle hCamera, uint32_t dataKind, uint32_t dataWord,
                            pslStream* sink);

    static constexpr psHandle kHandle = 1;

private:
    bool IsOpen(psHandle hCamera) const { return m_worker && hCamera == kHandle; }
    void Shutdown();

    int OnCamera(const std::function<int(const CGpWorker::ProgressFn&)>& work, std::string* detail,
                 const std::function<void(int)>& onProgress = {});
    psResult Finish(int gpResult, const std::string& detail);
    int Classify(int gpResult) const;
    void MarkLost();
    void PostEvent(uint32_t code, const psEventData& data);
    void PollOnce();
    void AfterCapture(const std::string& folder, const std::string& name);

    psResult EnterReleaseMode();
    psResult LeaveReleaseMode();
    psResult Release();
    std::optional<GpCameraPath> TheShotsPicture(const GpCameraPath& named,
                                                const std::set<std::string>& before, bool listed,
                                                std::string* error);
    psResult ShotHandled(uint32_t inSize, const void* inData);
    psResult GetCardSpace(uint32_t outSize, void* outData);
    psResult GetReleaseParams(uint32_t outSize, void* outData);
    psResult SetReleaseParams(uint32_t inSize, const void* inData);
    psResult GetZoom(uint32_t outSize, void* outData);
    psResult SetZoom(uint32_t inSize, const void* inData);
    psResult FetchFullView(const GpShot& shot, pslStream* sink);
    void ReportNotApplied(const std::vector<std::string>& names);

    uint32_t ModelZoomMaximum() const { return m_pKnown != nullptr ? m_pKnown->nZoomMax : 0; }

    GpDriverObject m_object;
    std::unique_ptr<CGpCamera> m_camera;  // used on the worker only
    std::unique_ptr<CGpWorker> m_worker;

    psWindowHandle* m_pOwner = nullptr;
    psEventCallback m_callback = nullptr;
    void* m_pContext = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_bLost{false};
    bool m_bEventsSupported = true;  // worker only
    bool m_bPollFailing = false;     // worker only: the last poll failed

    std::string m_strModel;  // libgphoto2's name
    std::string m_strPort;
    const GpKnownModel* m_pKnown = nullptr;
    uint32_t m_dwOperations = 0;
    bool m_bReleaseMode = false;
    psReleaseParams m_block{};  // the settings as last read or written
    std::set<std::string> m_reported;
    CGpShotTable m_shots;
};

}  // namespace gpcam
