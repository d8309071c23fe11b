// The setup library of the simulated camera: finds the attached camera's
// port, loads and unloads driver objects, lists the installed models from
// the user hive, records the last model.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/CRegKey.h"
#include "psdkinc/psErrorCodes.h"
#include "simcam/SimCamera.h"
#include "simcam/SimDriver.h"
#include "simcam/SimModels.h"
#include "simcam/SimPorts.h"
#include "simcam/SimTransfer.h"

namespace simcam {

namespace {

using psErr::Llsdk;

std::atomic<uint32_t> g_lastModel{0};

psResult GetDevicePort(uint16_t portKind, uint32_t /*model*/, psWindowHandle* owner,
                       psPortDescrip* port, uint16_t /*reserved*/, uint32_t /*flags*/) {
    if (!port) return Llsdk(psErr::INVALID_POINTER);
    // Events are delivered through the owner window; without one there is
    // nowhere to deliver them.
    if (!owner) return Llsdk(psErr::INVALID_PARAMETER);
    SimConfig config = GetConfig();
    if (!config.bAttached || portKind != config.nPortKind) return Llsdk(psErr::DEVICE_NOT_FOUND);
    std::memset(port, 0, sizeof *port);
    port->nPortKind = portKind;
    port->dwDeviceId = RegisterPort(owner);
    if (portKind == psPortKind::kUsb)
        std::snprintf(port->szPortName, sizeof port->szPortName, "usb:001,%03u",
                      unsigned(port->dwDeviceId & 0x7F));
    else
        std::snprintf(port->szPortName, sizeof port->szPortName, "COM1");
    return 0;
}

psResult LoadDriver(uint32_t /*modelId*/, pslBASE_API** ppDriver, uint32_t /*loadMode*/) {
    if (!ppDriver) return Llsdk(psErr::INVALID_POINTER);
    *ppDriver = CSimDriver::Create();
    return *ppDriver ? 0 : Llsdk(psErr::MEM_ALLOC_FAILED);
}

psResult UnloadDriver(uint32_t /*modelId*/, pslBASE_API* driver, uint32_t /*loadMode*/) {
    return CSimDriver::Destroy(driver) ? 0 : Llsdk(psErr::INVALID_HANDLE);
}

// One model record from a subkey of the installed-models tree; fields that
// are missing stay 0 (a record without an identifier is skipped by the SDK).
psModelDescripEx2 ModelRecord(const platform::CRegKey& key) {
    psModelDescripEx2 record{};
    auto dword = [&key](const char* name) { return key.ReadDword(name).value_or(0); };
    record.dwModelId = dword("ModelId");
    const std::string name =
        key.ReadText("ModelName", sizeof record.szModelName - 1).value_or(std::string());
    std::memcpy(record.szModelName, name.data(),
                std::min(name.size(), sizeof record.szModelName - 1));
    record.dwCapabilities = dword("Capabilities");
    record.nMaxWidth = uint16_t(std::min<uint32_t>(dword("Width"), 0xFFFF));
    record.nMaxHeight = uint16_t(std::min<uint32_t>(dword("Height"), 0xFFFF));
    return record;
}

psResult GetInstalledCameraModelsEx2(pslStream* stream) {
    using namespace platform;
    if (!stream) return Llsdk(psErr::INVALID_POINTER);
    if (!stream->Write) return Llsdk(psErr::INVALID_FN_POINTER);
    CRegKey tree;
    if (tree.Open(HKEY_CURRENT_USER, kInstalledModelsPath, KEY_READ) != ERROR_SUCCESS)
        return 0;  // no models installed
    psResult result = 0;
    char name[260];
    for (uint32_t index = 0; result == 0; ++index) {
        uint32_t nameSize = sizeof name;
        if (RegEnumKeyEx(tree.Get(), index, name, &nameSize) != ERROR_SUCCESS) break;
        CRegKey model;
        if (model.Open(tree.Get(), name, KEY_READ) != ERROR_SUCCESS) continue;
        psModelDescripEx2 record = ModelRecord(model);
        uint32_t size = sizeof record;
        stream->Write(stream, &record, &size, &result);
    }
    return result;
}

psResult SetLastModel(uint32_t modelId) {
    g_lastModel = modelId;
    return 0;
}

const psSetupApi kSetupApi = {"simulated camera",          GetDevicePort, LoadDriver, UnloadDriver,
                              GetInstalledCameraModelsEx2, SetLastModel};

}  // namespace

const psSetupApi* SetupApi() {
    return &kSetupApi;
}

uint32_t LastModel() {
    return g_lastModel;
}

}  // namespace simcam
