// One open connection to the simulated camera: its state (release mode,
// the 48-byte block, the zoom, alive or shut down), the Control commands,
// the worker thread that models the camera's own time (shutter lag,
// processing, power-off), and the pictures it holds for Get release data.
//
// Events go to the owner window's thread through psWindowHandle::Post.
// Every posted delivery checks that the connection is still open when it
// runs, so nothing reaches the callback after Close.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "psdkinc/pslBASE_API.h"
#include "simcam/SimModels.h"
#include "simcam/SimShot.h"

namespace simcam {

struct SimOpenParams {
    psHandle hCamera;
    psWindowHandle* pOwner;
    psEventCallback callback;
    void* pContext;
    const SimModel* pModel;
    uint32_t dwCapabilities;
};

class CSimConnection : public std::enable_shared_from_this<CSimConnection> {
public:
    // Opens, registers the connection and starts its worker.
    static std::shared_ptr<CSimConnection> Open(const SimOpenParams& params);
    ~CSimConnection();
    CSimConnection(const CSimConnection&) = delete;
    CSimConnection& operator=(const CSimConnection&) = delete;

    psHandle Handle() const { return m_params.hCamera; }
    bool IsAlive() const { return !m_bDead; }

    psResult Identify(psIdentity* identity);
    psResult Query(uint32_t item, uint32_t* value);
    psResult Control(uint32_t command, uint32_t inSize, const void* inData, uint32_t outSize,
                     void* outData);
    psResult GetReleaseData(uint32_t dataKind, uint32_t dataWord, pslStream* sink);
    // Cancels what has not been delivered, stops the worker, unregisters.
    void Close();

    // Faults and configuration changes.
    void RaiseEvent(uint32_t eventCode);
    void LoseConnection();  // the cable was pulled: shutdown-class event 13
    void OnConfigChanged();

    // Every open connection, outside any lock of the registry.
    static void ForEachOpen(const std::function<void(CSimConnection&)>& fn);

private:
    using Clock = std::chrono::steady_clock;

    struct StoredPicture {
        uint32_t nHandle;
        uint32_t nKind;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };

    explicit CSimConnection(const SimOpenParams& params);

    psResult CheckControl(uint32_t command, uint32_t inSize, const void* inData, uint32_t outSize,
                          const void* outData) const;
    psResult RunCommand(uint32_t command, const void* inData, uint32_t outSize, void* outData);
    psResult Release();
    psResult CardSpace(void* outData) const;
    psResult SetZoom(uint32_t word);
    psResult SetTransferMode(const psTransferMode& mode);
    psResult DataItem(bool sizeOnly, uint32_t asked, void* out) const;
    void Touch();

    void WorkerLoop();
    void RunShot(const SimShot& shot);
    bool WaitWhileAlive(std::unique_lock<std::mutex>& lock, Clock::time_point until);
    void StorePictures(std::vector<uint8_t> thumbnail, std::vector<uint8_t> fullView, bool raw,
                       psEventData* thumbEvent, psEventData* fullEvent);

    void PostEvent(uint32_t eventCode, const psEventData& data);
    void Deliver(uint32_t eventCode, const psEventData& data);
    void OnWarningAnswered(psResult answer);
    bool MarkDead();
    void ShutDown(uint32_t number);

    const SimOpenParams m_params;
    std::atomic<bool> m_bOpen{true};
    std::atomic<bool> m_bDead{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    bool m_bReleaseMode = false;
    bool m_bReleasing = false;
    bool m_bWarningOutstanding = false;
    psReleaseParams m_block;
    uint32_t m_nZoom = 0;
    uint16_t m_nTransferMode = 3;  // bit 0 thumbnail, bit 1 full view
    uint32_t m_nShots = 0;
    uint32_t m_nAutoPowerOffMs = 0;
    Clock::time_point m_lastActivity;
    std::optional<SimShot> m_pendingShot;
    std::deque<std::vector<StoredPicture>> m_shots;  // the last two releases
    std::thread m_worker;
};

}  // namespace simcam
