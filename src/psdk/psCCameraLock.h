// The camera's access bracket held for the driver calls of one scope: taken
// when made (a failure is raised through psCheck with the caller's unit and
// line), released when the scope ends, on every path.
#pragma once

#include <cstdint>

#include "psdk/psCCamera.h"
#include "psdk/psCException.h"

class psCCameraLock {
public:
    psCCameraLock(psCCamera& camera, int32_t operationKind, const char* unit, int32_t line)
        : m_camera(camera) {
        psCheck(m_camera.Lock(operationKind), unit, line);
    }
    ~psCCameraLock() { m_camera.Unlock(); }
    psCCameraLock(const psCCameraLock&) = delete;
    psCCameraLock& operator=(const psCCameraLock&) = delete;

private:
    psCCamera& m_camera;
};
