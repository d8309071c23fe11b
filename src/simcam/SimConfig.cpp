#include "simcam/SimConfig.h"

#include <mutex>
#include <optional>

#include "platform/CRegKey.h"
#include "simcam/SimConnection.h"
#include "simcam/SimModels.h"

namespace simcam {

namespace {

std::mutex g_configMutex;

// Made on first use, so that a program that never asks for the simulated
// camera runs none of its code at start or exit.
SimConfig& Config() {
    static SimConfig config;
    return config;
}

// The longest model or owner text read back, terminating zero included.
constexpr uint32_t kMaxTextBytes = 255;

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
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kConfigKeyPath, KEY_READ) != ERROR_SUCCESS) return config;
    const std::optional<std::string> model = key.ReadText("Model", kMaxTextBytes);
    if (model && FindModel(*model)) config = DefaultConfigFor(*model);
    const std::optional<uint32_t> portKind = key.ReadDword("PortKind");
    if (portKind && (*portKind == 2 || *portKind == 3)) config.nPortKind = uint16_t(*portKind);
    config.dwCapabilities = key.ReadDword("Capabilities").value_or(config.dwCapabilities);
    if (const std::optional<uint32_t> attached = key.ReadDword("Attached"))
        config.bAttached = *attached != 0;
    config.nShutterLagMs = key.ReadDword("ShutterLagMs").value_or(config.nShutterLagMs);
    config.nProcessingMs = key.ReadDword("ProcessingMs").value_or(config.nProcessingMs);
    config.nTransferKBps = key.ReadDword("TransferKBps").value_or(config.nTransferKBps);
    config.nAutoPowerOffMs = key.ReadDword("AutoPowerOffMs").value_or(config.nAutoPowerOffMs);
    config.strOwner = key.ReadText("Owner", kMaxTextBytes).value_or(config.strOwner);
    return config;
}

bool SaveConfig(const SimConfig& config) {
    using namespace platform;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kConfigKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    CRegTransaction transaction(key.Get());
    return key.WriteText("Model", config.strModel) &&
           key.WriteDword("PortKind", config.nPortKind) &&
           key.WriteDword("Capabilities", config.dwCapabilities) &&
           key.WriteDword("Attached", config.bAttached ? 1 : 0) &&
           key.WriteDword("ShutterLagMs", config.nShutterLagMs) &&
           key.WriteDword("ProcessingMs", config.nProcessingMs) &&
           key.WriteDword("TransferKBps", config.nTransferKBps) &&
           key.WriteDword("AutoPowerOffMs", config.nAutoPowerOffMs) &&
           key.WriteText("Owner", config.strOwner);
}

SimConfig GetConfig() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    return Config();
}

void SetConfig(const SimConfig& config) {
    bool unplugged;
    {
        std::lock_guard<std::mutex> lock(g_configMutex);
        unplugged = Config().bAttached && !config.bAttached;
        Config() = config;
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
