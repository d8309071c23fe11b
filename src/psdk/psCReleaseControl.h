// Remote-release control of a connected camera: enter and leave release
// mode, read and write the 48-byte settings block, release, zoom, and fetch
// each announced picture into a stream.
#pragma once

#include <cstdint>

#include "psdk/psCStream.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psRecords.h"
#include "psdkinc/psReleaseParams.h"

class psCCamera;

class psCReleaseControl {
public:
    // Starts release mode; NOT_SUPPORTED when the camera lacks the capability.
    explicit psCReleaseControl(psCCamera& camera);

    void EndReleaseMode();
    void GetReleaseParams(psReleaseParams* block);
    void SetReleaseParams(const psReleaseParams* block);
    void Release();
    uint32_t GetZoomPosition();
    void SetZoomPosition(uint32_t word);
    void SetTransferMode(const psTransferMode* record);
    void GetReleasedData(const psEventData& eventData, psCStream& sink, uint32_t dataKind);
    // Tells the driver what became of a shot's pictures (psShotOutcome), so
    // a camera that stores shots can free its card. Never throws: a driver
    // that does not take the command loses nothing.
    psResult ShotHandled(uint32_t shotWord, uint32_t outcome);
    // The free space of the camera's card. Never throws: a driver that
    // cannot tell (NOT_SUPPORTED) or a failure gives its code and leaves
    // `space` alone.
    psResult GetCardSpace(psCardSpace* space);

private:
    psResult Control(uint32_t command, uint32_t inSize, const void* inData, uint32_t outSize,
                     void* outData);
    // The same without throwing: the lock's or the driver's result.
    psResult QuietControl(uint32_t command, uint32_t inSize, const void* inData, uint32_t outSize,
                          void* outData);

    psCCamera& m_camera;
};
