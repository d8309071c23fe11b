// The driver object that LoadDriver hands out: a pslBASE_API whose table
// of operations forwards to the connections it opened. Glue only; the
// camera's behaviour is in CSimConnection.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "psdkinc/pslBASE_API.h"
#include "simcam/SimConnection.h"

namespace simcam {

class CSimDriver {
public:
    // A new driver object, or nullptr when it cannot be made.
    static pslBASE_API* Create();
    // Closes every connection the driver still has open and frees it.
    // False for a pointer that is not a live driver object.
    static bool Destroy(pslBASE_API* driver);

private:
    // The object the boundary sees; its first member is the table pointer.
    struct Object {
        pslBASE_API base;
        CSimDriver* pDriver;
    };

    static CSimDriver* From(pslBASE_API* self);
    psResult Lookup(psHandle hCamera, std::shared_ptr<CSimConnection>* connection);

    static psResult OpIdentify(pslBASE_API* self, psHandle hCamera, psIdentity* identity);
    static psResult OpOpen(pslBASE_API* self, const psPortDescrip* port, psEventCallback callback,
                           void* context, psHandle* phCamera);
    static psResult OpSettingsDialog(pslBASE_API* self, psHandle hCamera, psWindowHandle* owner);
    static psResult OpClose(pslBASE_API* self, psHandle hCamera);
    static psResult OpQuery(pslBASE_API* self, psHandle hCamera, uint32_t item, uint32_t* value);
    static psResult OpControl(pslBASE_API* self, psHandle hCamera, uint32_t command,
                              uint32_t inSize, const void* inData, uint32_t outSize, void* outData);
    static psResult OpGetReleaseData(pslBASE_API* self, psHandle hCamera, uint32_t dataKind,
                                     uint32_t dataWord, pslStream* sink);
    static psResult OpUnused(pslBASE_API* self);
    static const pslDriverOps kOps;

    Object m_object{};
    std::mutex m_mutex;
    std::map<psHandle, std::shared_ptr<CSimConnection>> m_open;
    std::set<psHandle> m_closed;
};

}  // namespace simcam
