/*
 * Turns each release-mode operation into a driver call made while the camera is locked. The
 * constructor enters release mode and EndReleaseMode leaves it; most calls between them go through
 * Control, and its code is handed to psCheck to be raised as an exception. ShotHandled and
 * GetCardSpace go through QuietControl instead and return the code. GetReleasedData uses a driver
 * operation of its own, with the sink wrapped in a psCStreamAdapter. Only a reference to the
 * camera is kept, so the camera must outlive this object.
 */
#include "psdk/psCReleaseControl.h"

#include "psdk/psCCamera.h"
#include "psdk/psCCameraLock.h"
#include "psdk/psCException.h"
#include "psdk/psCStreamAdapter.h"
#include "psdk/psDriverCall.h"
#include "psdkinc/psControl.h"

namespace {
constexpr const char* kUnit = "psRels";
constexpr int32_t kAccessKind = 6;
}  // namespace

psCReleaseControl::psCReleaseControl(psCCamera& camera) : m_camera(camera) {
    // Tested before the lock is taken, so a camera without the capability is neither locked nor
    // sent anything.
    if ((m_camera.Capabilities() & psCapability::kRemoteRelease) == 0)
        psCheck(psErr::Hlsdk(psErr::NOT_SUPPORTED), kUnit, __LINE__);

    psResult kept = 0;
    {
        psCCameraLock lock(m_camera, kAccessKind, kUnit, __LINE__);
        try {
            psCheck(psCallDriver(m_camera.Driver(), &pslDriverOps::Control, m_camera.Handle(),
                                 psCommand::kEnterReleaseMode, uint32_t{0},
                                 static_cast<const void*>(nullptr), uint32_t{0},
                                 static_cast<void*>(nullptr)),
                    kUnit, __LINE__);
            // Thumbnail and full view announced after each release; a camera
            // that refuses the mode still releases, so the result is not
            // looked at.
            psTransferMode mode{3, 0, 0};
            psCallDriver(m_camera.Driver(), &pslDriverOps::Control, m_camera.Handle(),
                         psCommand::kSetTransferMode, psCommand::kTransferModeSize,
                         static_cast<const void*>(&mode), uint32_t{0}, static_cast<void*>(nullptr));
        } catch (const psCException& e) {
            // Only the code is kept: psCheck below picks the exception class from it again and
            // gives it this file's unit and a new line.
            kept = e.Code();
        }
    }
    // Raised again once the camera is unlocked.
    psCheck(kept, kUnit, __LINE__);
}

psResult psCReleaseControl::Control(uint32_t command, uint32_t inSize, const void* inData,
                                    uint32_t outSize, void* outData) {
    // The lock ends with this function, so a caller's psCheck throws when the camera is already
    // unlocked.
    psCCameraLock lock(m_camera, kAccessKind, kUnit, __LINE__);
    return psCallDriver(m_camera.Driver(), &pslDriverOps::Control, m_camera.Handle(), command,
                        inSize, inData, outSize, outData);
}

void psCReleaseControl::EndReleaseMode() {
    psResult result = 0;
    {
        // IsAlive is asked under the lock. For a camera that is gone `result` stays 0 and psCheck
        // returns, so ending release mode then counts as success.
        psCCameraLock lock(m_camera, kAccessKind, kUnit, __LINE__);
        // A camera that reported a shutdown-class event is gone: nothing to send.
        if (m_camera.IsAlive())
            result = psCallDriver(m_camera.Driver(), &pslDriverOps::Control, m_camera.Handle(),
                                  psCommand::kLeaveReleaseMode, uint32_t{0},
                                  static_cast<const void*>(nullptr), uint32_t{0},
                                  static_cast<void*>(nullptr));
    }
    psCheck(result, kUnit, __LINE__);
}

void psCReleaseControl::GetReleaseParams(psReleaseParams* block) {
    // A null block sends nothing and raises nothing.
    if (block == nullptr) return;
    psCheck(Control(psCommand::kGetReleaseParams, 0, nullptr, psCommand::kReleaseParamsSize, block),
            kUnit, __LINE__);
}

void psCReleaseControl::SetReleaseParams(const psReleaseParams* block) {
    if (block == nullptr) return;
    psCheck(Control(psCommand::kSetReleaseParams, psCommand::kReleaseParamsSize, block, 0, nullptr),
            kUnit, __LINE__);
}

void psCReleaseControl::Release() {
    psCheck(Control(psCommand::kRelease, 0, nullptr, 0, nullptr), kUnit, __LINE__);
}

uint32_t psCReleaseControl::GetZoomPosition() {
    uint32_t word = 0;
    // A read passes its size and buffer as the output pair, with 0 and null for the input; the
    // setters do the reverse.
    psCheck(Control(psCommand::kGetZoomPosition, 0, nullptr, psCommand::kZoomSize, &word), kUnit,
            __LINE__);
    return word;
}

void psCReleaseControl::SetZoomPosition(uint32_t word) {
    psCheck(Control(psCommand::kSetZoomPosition, psCommand::kZoomSize, &word, 0, nullptr), kUnit,
            __LINE__);
}

void psCReleaseControl::SetTransferMode(const psTransferMode* record) {
    if (record == nullptr) return;
    psCheck(Control(psCommand::kSetTransferMode, psCommand::kTransferModeSize, record, 0, nullptr),
            kUnit, __LINE__);
}

void psCReleaseControl::GetReleasedData(const psEventData& eventData, psCStream& sink,
                                        uint32_t dataKind) {
    psResult result;
    {
        psCCameraLock lock(m_camera, kAccessKind, kUnit, __LINE__);
        // Declared after the lock and so destroyed before it is released. The record handed to the
        // driver is valid only inside this block, so the driver must be done with it when the call
        // returns.
        psCStreamAdapter adapter(sink);
        result = psCallDriver(m_camera.Driver(), &pslDriverOps::GetReleaseData, m_camera.Handle(),
                              dataKind, eventData.dw[0], adapter.Stream());
    }
    psCheck(result, kUnit, __LINE__);
}

psResult psCReleaseControl::QuietControl(uint32_t command, uint32_t inSize, const void* inData,
                                         uint32_t outSize, void* outData) {
    // Locked and unlocked by hand, so that a refused lock comes back as a code. Unlock is reached
    // only after a Lock that returned 0.
    psResult locked = m_camera.Lock(kAccessKind);
    if (locked != 0) return locked;
    psResult result = psCallDriver(m_camera.Driver(), &pslDriverOps::Control, m_camera.Handle(),
                                   command, inSize, inData, outSize, outData);
    m_camera.Unlock();
    return result;
}

psResult psCReleaseControl::ShotHandled(uint32_t shotWord, uint32_t outcome) {
    psShotHandled record{shotWord, outcome};
    return QuietControl(psCommand::kShotHandled, psCommand::kShotHandledSize, &record, 0, nullptr);
}

psResult psCReleaseControl::GetCardSpace(psCardSpace* space) {
    if (space == nullptr) return psErr::Hlsdk(psErr::INVALID_POINTER);
    // The driver fills a local record, so a call that fails part-way leaves the caller's `space`
    // as it was.
    psCardSpace answer{};
    psResult result =
        QuietControl(psCommand::kGetCardSpace, 0, nullptr, psCommand::kCardSpaceSize, &answer);
    if (result == 0) *space = answer;
    return result;
}
