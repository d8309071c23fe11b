/*
 * Turns calls through the driver's operation table into calls on a camera connection. The object
 * pointer is matched against a process-wide set of live drivers, then the camera handle against
 * that driver's open and closed handles, and only then does the connection do the work. Opening
 * adds a handle to the open ones and closing moves it to the closed ones. No two of the mutexes
 * here are held at once, and none is held while a connection or the settings handler runs.
 */
#include "simcam/SimDriver.h"

#include <atomic>

#include "psdkinc/psErrorCodes.h"
#include "simcam/SimCamera.h"
#include "simcam/SimConfig.h"
#include "simcam/SimPorts.h"
#include "simcam/SimTransfer.h"

namespace simcam {

namespace {

using psErr::Llsdk;

std::mutex g_driversMutex;
// Made on first use, as every state of the simulated camera.
std::set<pslBASE_API*>& Drivers() {
    static std::set<pslBASE_API*> drivers;
    return drivers;
}

// Shared by all driver objects, so a handle from one is unknown to another: the first successful
// open gets 0x5C01, the next 0x5C02, whichever driver makes it.
std::atomic<psHandle> g_nextHandle{0x5C01};

std::mutex g_handlerMutex;
// The reference is to shared state, so callers hold g_handlerMutex while they read or assign
// through it.
SettingsDialogHandler& SettingsHandler() {
    static SettingsDialogHandler handler;
    return handler;
}

// Looks beyond the calling driver: a connection opened through another driver object also makes
// the port count as in use.
bool AnyConnectionOpen() {
    bool open = false;
    CSimConnection::ForEachOpen([&open](CSimConnection&) { open = true; });
    return open;
}

}  // namespace

void SetSettingsDialogHandler(SettingsDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    SettingsHandler() = std::move(handler);
}

psResult ShowSettingsDialog(psWindowHandle* owner) {
    SettingsDialogHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        // Working on a copy lets the handler be replaced, even from inside the running dialog,
        // without a deadlock or destroying the function being executed.
        handler = SettingsHandler();
    }
    if (!handler) return Llsdk(psErr::NOT_SUPPORTED);
    return handler(owner);  // may change the configuration: no lock held
}

const pslDriverOps CSimDriver::kOps = [] {
    pslDriverOps ops{};
    ops.Identify = OpIdentify;
    // Slots assigned after this call hold the handlers given below, whatever it stored in them, so
    // a newly supported operation belongs after it.
    psFillUnusedSlots(ops, OpUnused);
    ops.Open = OpOpen;
    ops.SettingsDialog = OpSettingsDialog;
    ops.Close = OpClose;
    ops.Query = OpQuery;
    ops.Control = OpControl;
    ops.GetReleaseData = OpGetReleaseData;
    return ops;
}();

pslBASE_API* CSimDriver::Create() {
    auto* driver = new (std::nothrow) CSimDriver;
    if (!driver) return nullptr;
    driver->m_object.base.pOps = &kOps;
    driver->m_object.pDriver = driver;
    // Both fields of m_object are set before the pointer enters the set, so From can't return a
    // half-built driver.
    std::lock_guard<std::mutex> lock(g_driversMutex);
    Drivers().insert(&driver->m_object.base);
    return &driver->m_object.base;
}

bool CSimDriver::Destroy(pslBASE_API* self) {
    CSimDriver* driver;
    {
        std::lock_guard<std::mutex> lock(g_driversMutex);
        // Erasing first makes later From calls refuse the pointer, and a second Destroy returns
        // false without touching freed memory.
        if (!Drivers().erase(self)) return false;
        driver = reinterpret_cast<Object*>(self)->pDriver;
    }
    std::map<psHandle, std::shared_ptr<CSimConnection>> open;
    {
        std::lock_guard<std::mutex> lock(driver->m_mutex);
        // The connections are taken out under the lock but closed after it is released, since
        // Close has a worker thread to stop.
        open.swap(driver->m_open);
    }
    for (auto& [handle, connection] : open) connection->Close();
    delete driver;
    return true;
}

CSimDriver* CSimDriver::From(pslBASE_API* self) {
    std::lock_guard<std::mutex> lock(g_driversMutex);
    // The pointer is only compared until it is found in the set, so null or a stale address is
    // never dereferenced. The cast then relies on base being the first member of Object.
    if (!Drivers().count(self)) return nullptr;
    return reinterpret_cast<Object*>(self)->pDriver;
}

// A handle this driver opened and still has open; one it closed gives
// COMM_DISCONNECTED, any other INVALID_HANDLE.
psResult CSimDriver::Lookup(psHandle hCamera, std::shared_ptr<CSimConnection>* connection) {
    // The caller gets its own shared_ptr, so the connection object outlives a concurrent OpClose
    // that drops the map's reference.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_open.find(hCamera);
    if (found != m_open.end()) {
        *connection = found->second;
        return 0;
    }
    return m_closed.count(hCamera) ? Llsdk(psErr::COMM_DISCONNECTED) : Llsdk(psErr::INVALID_HANDLE);
}

psResult CSimDriver::OpIdentify(pslBASE_API* self, psHandle hCamera, psIdentity* identity) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    if (psResult r = driver->Lookup(hCamera, &connection)) return r;
    return connection->Identify(identity);
}

psResult CSimDriver::OpOpen(pslBASE_API* self, const psPortDescrip* port, psEventCallback callback,
                            void* context, psHandle* phCamera) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    // Every refusal returns before phCamera is written, so the caller's variable changes only on
    // success.
    if (!port || !phCamera) return Llsdk(psErr::INVALID_POINTER);
    if (!callback) return Llsdk(psErr::INVALID_FN_POINTER);
    SimConfig config = GetConfig();
    psWindowHandle* owner = OwnerOfPort(port->dwDeviceId);
    if (!config.bAttached || port->nPortKind != config.nPortKind || !owner)
        return Llsdk(psErr::DEVICE_NOT_FOUND);
    if (AnyConnectionOpen()) return Llsdk(psErr::COMM_PORT_IS_IN_USE);
    const SimModel* model = FindModel(config.strModel);
    SimOpenParams params{
        g_nextHandle++,       owner, callback, context, model ? model : &DefaultModel(),
        config.dwCapabilities};
    std::shared_ptr<CSimConnection> connection = CSimConnection::Open(params);
    {
        std::lock_guard<std::mutex> lock(driver->m_mutex);
        driver->m_open[params.hCamera] = connection;
    }
    *phCamera = params.hCamera;
    return 0;
}

psResult CSimDriver::OpSettingsDialog(pslBASE_API* self, psHandle hCamera, psWindowHandle* owner) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    if (psResult r = driver->Lookup(hCamera, &connection)) return r;
    // A connection that has died stays in m_open until it is closed, so finding the handle does
    // not prove that the camera still answers.
    if (!connection->IsAlive()) return Llsdk(psErr::COMM_DISCONNECTED);
    return ShowSettingsDialog(owner);
}

psResult CSimDriver::OpClose(pslBASE_API* self, psHandle hCamera) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    {
        // Lookup and move to m_closed share one lock: of two simultaneous closes, one gets 0 and
        // runs Close, the other gets COMM_DISCONNECTED.
        std::lock_guard<std::mutex> lock(driver->m_mutex);
        auto found = driver->m_open.find(hCamera);
        if (found == driver->m_open.end())
            return driver->m_closed.count(hCamera) ? Llsdk(psErr::COMM_DISCONNECTED)
                                                   : Llsdk(psErr::INVALID_HANDLE);
        connection = found->second;
        driver->m_open.erase(found);
        driver->m_closed.insert(hCamera);
    }
    connection->Close();
    return 0;
}

psResult CSimDriver::OpQuery(pslBASE_API* self, psHandle hCamera, uint32_t item, uint32_t* value) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    if (psResult r = driver->Lookup(hCamera, &connection)) return r;
    return connection->Query(item, value);
}

psResult CSimDriver::OpControl(pslBASE_API* self, psHandle hCamera, uint32_t command,
                               uint32_t inSize, const void* inData, uint32_t outSize,
                               void* outData) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    if (psResult r = driver->Lookup(hCamera, &connection)) return r;
    return connection->Control(command, inSize, inData, outSize, outData);
}

psResult CSimDriver::OpGetReleaseData(pslBASE_API* self, psHandle hCamera, uint32_t dataKind,
                                      uint32_t dataWord, pslStream* sink) {
    CSimDriver* driver = From(self);
    if (!driver) return Llsdk(psErr::INVALID_HANDLE);
    std::shared_ptr<CSimConnection> connection;
    if (psResult r = driver->Lookup(hCamera, &connection)) return r;
    return connection->GetReleaseData(dataKind, dataWord, sink);
}

// Does not check the object, so the answer is NOT_SUPPORTED even for a pointer that From would
// refuse.
psResult CSimDriver::OpUnused(pslBASE_API*) {
    return Llsdk(psErr::NOT_SUPPORTED);
}

}  // namespace simcam
