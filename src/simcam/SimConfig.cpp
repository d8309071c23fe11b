#include "simcam/SimConfig.h"

#include <cstring>
#include <mutex>

#include "platform/Registry.h"
#include "simcam/SimConnection.h"
#include "simcam/SimModels.h"

namespace simcam {

namespace {

std::mutex g_configMutex;
SimConfig g_config;

bool ReadDword(platform::HKEY key, const char* name, uint32_t* value) {
    uint32_t type = 0, data = 0, size = sizeof data;
    if (platform::RegQueryValueEx(key, name, &type, &data, &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_DWORD || size != sizeof data)
        return false;
    *value = data;
    return true;
}

bool ReadText(platform::HKEY key, const char* name, std::string* value) {
    char buffer[256] = {};
    uint32_t type = 0, size = sizeof buffer - 1;
    if (platform::RegQueryValueEx(key, name, &type, buffer, &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_SZ)
        return false;
    *value = std::string(buffer, strnlen(buffer, size));
    return true;
}

bool WriteDword(platform::HKEY key, const char* name, uint32_t value) {
    return platform::RegSetValueEx(key, name, platform::REG_DWORD, &value, sizeof value) ==
           platform::ERROR_SUCCESS;
}

bool WriteText(platform::HKEY key, const char* name, const std::string& value) {
    return platform::RegSetValueEx(key, name, platform::REG_SZ, value.c_str(),
                                   uint32_t(value.size() + 1)) == platform::ERROR_SUCCESS;
}

}  // namespace

const char* const kConfigKeyPath = "SOFTWARE\\OrvalentSystems\\ShotLinker\\SimulatedCamera";

SimConfig DefaultConfigFor(const std::string& model) {
    const SimModel* found = FindModel(model);
    SimConfig config;
    config.strModel = found ? found->strName : DefaultModel().strName;
    config.dwCapabilities = found ? found->dwCapabilities : DefaultModel().dwCapabilities;
    return config;
}

SimConfig LoadConfig() {
    using namespace platform;
    SimConfig config = DefaultConfigFor(DefaultModel().strName);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kConfigKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return config;
    std::string model;
    if (ReadText(key, "Model", &model) && FindModel(model)) config = DefaultConfigFor(model);
    uint32_t value = 0;
    if (ReadDword(key, "PortKind", &value) && (value == 2 || value == 3))
        config.nPortKind = uint16_t(value);
    ReadDword(key, "Capabilities", &config.dwCapabilities);
    if (ReadDword(key, "Attached", &value)) config.bAttached = value != 0;
    ReadDword(key, "ShutterLagMs", &config.nShutterLagMs);
    ReadDword(key, "ProcessingMs", &config.nProcessingMs);
    ReadDword(key, "TransferKBps", &config.nTransferKBps);
    ReadDword(key, "AutoPowerOffMs", &config.nAutoPowerOffMs);
    ReadText(key, "Owner", &config.strOwner);
    RegCloseKey(key);
    return config;
}

bool SaveConfig(const SimConfig& config) {
    using namespace platform;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kConfigKeyPath, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    bool ok;
    {
        CRegTransaction transaction(key);
        ok = WriteText(key, "Model", config.strModel) &&
             WriteDword(key, "PortKind", config.nPortKind) &&
             WriteDword(key, "Capabilities", config.dwCapabilities) &&
             WriteDword(key, "Attached", config.bAttached ? 1 : 0) &&
             WriteDword(key, "ShutterLagMs", config.nShutterLagMs) &&
             WriteDword(key, "ProcessingMs", config.nProcessingMs) &&
             WriteDword(key, "TransferKBps", config.nTransferKBps) &&
             WriteDword(key, "AutoPowerOffMs", config.nAutoPowerOffMs) &&
             WriteText(key, "Owner", config.strOwner);
    }
    RegCloseKey(key);
    return ok;
}

SimConfig GetConfig() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    return g_config;
}

void SetConfig(const SimConfig& config) {
    bool unplugged;
    {
        std::lock_guard<std::mutex> lock(g_configMutex);
        unplugged = g_config.bAttached && !config.bAttached;
        g_config = config;
    }
    // Outside the lock: connections read the configuration themselves.
    CSimConnection::ForEachOpen([unplugged](CSimConnection& connection) {
        if (unplugged)
            connection.LoseConnection();
        else
            connection.OnConfigChanged();
    });
}

void SetTimingForTests(bool zero) {
    const SimConfig defaults;
    SimConfig config = GetConfig();
    config.nShutterLagMs = zero ? 0 : defaults.nShutterLagMs;
    config.nProcessingMs = zero ? 0 : defaults.nProcessingMs;
    config.nTransferKBps = zero ? 0 : defaults.nTransferKBps;
    config.nAutoPowerOffMs = zero ? 0 : defaults.nAutoPowerOffMs;
    SetConfig(config);
}

}  // namespace simcam
