// The setup library: finds the attached camera's port, loads and unloads the
// driver object, lists the installed camera models. A backend (the simulated
// camera, a real-camera driver) provides one table of these functions.
#pragma once

#include "psdkinc/pslBASE_API.h"

namespace psLoadMode {
constexpr uint32_t kDefault = 1;
}

struct psSetupApi {
    const char* pszName;  // shown to the user, e.g. "simulated camera"
    // Port kind (3, or 2 on retry), model 0, owner window, out port record, 0, 1.
    psResult (*GetDevicePort)(uint16_t portKind, uint32_t model, psWindowHandle* owner,
                              psPortDescrip* port, uint16_t reserved, uint32_t flags);
    psResult (*LoadDriver)(uint32_t modelId, pslBASE_API** ppDriver, uint32_t loadMode);
    psResult (*UnloadDriver)(uint32_t modelId, pslBASE_API* pDriver, uint32_t loadMode);
    // Writes one psModelDescripEx2 per installed model through stream->Write.
    psResult (*GetInstalledCameraModelsEx2)(pslStream* stream);
    psResult (*SetLastModel)(uint32_t modelId);
};
