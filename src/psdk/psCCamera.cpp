/*
 * Connects to a camera through the setup library's function table and a driver it loads, then
 * finds out which installed model the camera is. The constructor runs Connect, which ends in
 * IdentifyModel; Release undoes whatever was reached, both after a failed construction and in the
 * destructor. The driver pointer, the camera handle and the model identifier are the shared state,
 * and Release relies on them to know what is still open. Driver events come back through the
 * static EventCallback to the virtual OnEvent.
 */
#include "psdk/psCCamera.h"

#include <cstring>
#include <vector>

#include "psdk/psCCameraLock.h"
#include "psdk/psCException.h"
#include "psdk/psDriverCall.h"
#include "psdk/psSyncUserSettings.h"

namespace {

constexpr const char* kUnit = "Pscamera";
constexpr int32_t kAccessKind = 6;

// Each camera copies this pointer when it is constructed, so a later selection affects new cameras
// only.
const psSetupApi* g_pSetup = nullptr;

// The stream record through which the setup library delivers the installed
// models: only Write is set, and the list to fill travels behind the record.
struct ModelStream {
    pslStream record;
    std::vector<psCCameraModel>* pList;
};

void WriteModel(pslStream* self, const void* buffer, uint32_t* size, psResult* result) {
    *result = psCallbackResult([&] {
        auto* stream = reinterpret_cast<ModelStream*>(self->pContext);
        if (buffer == nullptr || size == nullptr || *size <= 4) return;
        psModelDescripEx2 record{};
        // The record starts zeroed and at most its own size is copied: a shorter delivery leaves
        // the remaining fields 0, a longer one is cut.
        std::memcpy(&record, buffer, std::min<size_t>(*size, sizeof(record)));
        if (record.dwModelId == 0) return;
        stream->pList->emplace_back(record);
    });
    // The setup library is always told the record was taken.
    *result = 0;
}

// "PowerShot 350" stands for a family: it matches every name that starts
// with it. Every other entry matches only its exact name, case included.
bool ModelMatches(const std::string& entry, const std::string& camera) {
    static const std::string kFamily = "PowerShot 350";
    if (entry == kFamily) return camera.compare(0, kFamily.size(), kFamily) == 0;
    return entry == camera;
}

}  // namespace

void psSelectSetupLibrary(const psSetupApi* setup) {
    g_pSetup = setup;
}
const psSetupApi* psSelectedSetupLibrary() {
    return g_pSetup;
}

psCCamera::psCCamera(uint16_t portKind, psWindowHandle* owner) : m_pSetup(g_pSetup) {
    try {
        Connect(portKind, owner);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the cleanup has
        // to happen here.
        Release();
        throw;
    }
}

psCCamera::~psCCamera() {
    Release();
}

void psCCamera::Connect(uint16_t portKind, psWindowHandle* owner) {
    psPortDescrip port{};
    psCheck(psCallSetup(m_pSetup, &psSetupApi::GetDevicePort, portKind, uint32_t{0}, owner, &port,
                        uint16_t{0}, uint32_t{1}),
            nullptr, 0);
    // m_model is still the zeroed default, so the driver is loaded with identifier 0; the real
    // model is known only after Identify.
    psCheck(psCallSetup(m_pSetup, &psSetupApi::LoadDriver, m_model.Identifier(), &m_pDriver,
                        psLoadMode::kDefault),
            nullptr, 0);

    psResult result = psCallDriver(m_pDriver, &pslDriverOps::Open, &port, &psCCamera::EventCallback,
                                   static_cast<void*>(this), &m_hCamera);
    // Unloading and clearing the pointer here, before psCheck throws, makes the constructor's
    // Release return at once instead of unloading a second time.
    if (result != 0) {
        psCallSetup(m_pSetup, &psSetupApi::UnloadDriver, m_model.Identifier(), m_pDriver,
                    psLoadMode::kDefault);
        m_pDriver = nullptr;
        m_hCamera = 0;
        psCheck(result, kUnit, 490);
    }

    // A failed query leaves the flags at 0, and release control then refuses.
    m_dwCapabilities = 0;
    psCallDriver(m_pDriver, &pslDriverOps::Query, m_hCamera, psCapability::kQueryCapabilities,
                 &m_dwCapabilities);

    psCCameraLock lock(*this, kAccessKind, kUnit, 521);
    IdentifyModel();
}

void psCCamera::IdentifyModel() {
    psIdentity identity{};
    psCheck(psCallDriver(m_pDriver, &pslDriverOps::Identify, m_hCamera, &identity), nullptr, 0);
    // The length is bounded by the field, so a name that fills it without a closing zero is still
    // read correctly.
    m_strReportedName.assign(identity.szModelName,
                             strnlen(identity.szModelName, sizeof(identity.szModelName)));

    psSyncUserSettings();
    std::vector<psCCameraModel> installed;
    ModelStream stream{};
    // The context points at this local record, and WriteModel casts it back to reach the list.
    stream.record.pContext = &stream;
    stream.record.nProgressMode = psProgressMode::kNone;
    stream.record.Write = &WriteModel;
    stream.pList = &installed;
    psCheck(psCallSetup(m_pSetup, &psSetupApi::GetInstalledCameraModelsEx2, &stream.record),
            nullptr, 0);

    // The first match wins. Without one, m_model keeps identifier 0 and connecting still goes on,
    // with only the reported name known.
    for (const psCCameraModel& model : installed) {
        if (ModelMatches(model.Name(), m_strReportedName)) {
            m_model = model;
            break;
        }
    }
    psCheck(psCallSetup(m_pSetup, &psSetupApi::SetLastModel, m_model.Identifier()), nullptr, 0);
}

// Close goes through the driver's own functions, so it must come before the unload. The cleared
// pointer makes a repeated call do nothing.
void psCCamera::Release() noexcept {
    if (m_pDriver == nullptr) return;
    if (m_hCamera != 0) {
        psCallDriver(m_pDriver, &pslDriverOps::Close, m_hCamera);
        m_hCamera = 0;
    }
    // Unloaded with the identifier held now: the identified model's.
    psCallSetup(m_pSetup, &psSetupApi::UnloadDriver, m_model.Identifier(), m_pDriver,
                psLoadMode::kDefault);
    m_pDriver = nullptr;
}

void psCCamera::ShowCameraSettings(psWindowHandle* owner) {
    psResult result = 0;
    {
        psCCameraLock lock(*this, kAccessKind, kUnit, 952);
        result = psCallDriver(m_pDriver, &pslDriverOps::SettingsDialog, m_hCamera, owner);
    }
    // Checked after the inner scope, so the lock is already released when an error is thrown.
    psCheck(result, kUnit, 955);
}

psResult psCCamera::Lock(int32_t operationKind) {
    (void)operationKind;
    return 0;
}

psResult psCCamera::Unlock() {
    return 0;
}

// Empty by default, for derived classes to override. While this class's constructor or destructor
// runs, a call lands here and not in the override.
void psCCamera::OnEvent(uint32_t eventCode, const void* eventData, uint32_t dataSize) {
    (void)eventCode, (void)eventData, (void)dataSize;
}

psResult psCCamera::EventCallback(uint32_t eventCode, const void* eventData, uint32_t dataSize,
                                  void* context) {
    auto* camera = static_cast<psCCamera*>(context);
    // Cleared before OnEvent runs, so a handler that asks IsAlive already sees false.
    if (psEvent::SeverityOf(eventCode) == psEvent::kSeverityShutdown) camera->m_bAlive = 0;
    return psCallbackResult([&] { camera->OnEvent(eventCode, eventData, dataSize); },
                            /*stayAwakeForDevice=*/true);
}
