/*
 * Keeps the simulated camera's settings in two places: a live copy behind a mutex, and values
 * under a key in the user's registry hive. Loading and saving only move values between the
 * registry and a SimConfig the caller holds; the live copy changes through SetConfig. SetConfig
 * first replaces that copy and then, with the lock released, tells the open connections, which
 * either lose the camera or take up the new settings.
 */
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
    // The name and the capability flags come from the same table entry, so an unknown model gives
    // the default model complete and not a mixture.
    const SimModel* found = FindModel(model);
    SimConfig config;
    config.strModel = found ? found->strName : DefaultModel().strName;
    config.dwCapabilities = found ? found->dwCapabilities : DefaultModel().dwCapabilities;
    return config;
}

SimConfig LoadConfig(long* failure) {
    using namespace platform;
    long ignored = ERROR_SUCCESS;
    // Bound to the caller's variable or to the local one, so the code below can write it without
    // testing for null.
    long& firstFailure = failure ? *failure : ignored;
    firstFailure = ERROR_SUCCESS;
    SimConfig config = DefaultConfigFor(DefaultModel().strName);
    CRegKey key;
    const long opened = key.Open(HKEY_CURRENT_USER, kConfigKeyPath, KEY_READ);
    if (opened != ERROR_SUCCESS) {
        // Any other open error returns the defaults and leaves the failure at ERROR_SUCCESS.
        if (CRegKey::CouldNotRead(opened)) firstFailure = opened;
        return config;
    }
    // Each read's result; the first that says the hive could not be read is kept.
    long result = ERROR_SUCCESS;
    // The read is the lambda's argument, so it has run and set result before the body tests it.
    // Later reads still go on after a failure.
    auto noted = [&](auto value) {
        if (CRegKey::CouldNotRead(result) && firstFailure == ERROR_SUCCESS) firstFailure = result;
        return value;
    };
    const std::optional<std::string> model = noted(key.ReadText("Model", kMaxTextBytes, &result));
    // Must come before the other values: it replaces the whole configuration and would wipe
    // anything read earlier.
    if (model && FindModel(*model)) config = DefaultConfigFor(*model);
    const std::optional<uint32_t> portKind = noted(key.ReadDword("PortKind", &result));
    // Any other stored number is ignored: a 7 leaves the default 3.
    if (portKind && (*portKind == 2 || *portKind == 3)) config.nPortKind = uint16_t(*portKind);
    // Without a stored value the flags of the model chosen above stay.
    config.dwCapabilities =
        noted(key.ReadDword("Capabilities", &result)).value_or(config.dwCapabilities);
    if (const std::optional<uint32_t> attached = noted(key.ReadDword("Attached", &result)))
        config.bAttached = *attached != 0;
    config.nShutterLagMs =
        noted(key.ReadDword("ShutterLagMs", &result)).value_or(config.nShutterLagMs);
    config.nProcessingMs =
        noted(key.ReadDword("ProcessingMs", &result)).value_or(config.nProcessingMs);
    config.nTransferKBps =
        noted(key.ReadDword("TransferKBps", &result)).value_or(config.nTransferKBps);
    config.nAutoPowerOffMs =
        noted(key.ReadDword("AutoPowerOffMs", &result)).value_or(config.nAutoPowerOffMs);
    config.strOwner =
        noted(key.ReadText("Owner", kMaxTextBytes, &result)).value_or(config.strOwner);
    return config;
}

bool SaveConfig(const SimConfig& config) {
    using namespace platform;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kConfigKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // Needs the key's handle, so the key is created first, outside the transaction.
    CRegTransaction transaction(key.Get());
    if (transaction.BeginResult() != ERROR_SUCCESS) return false;
    // The chain stops at the first write that fails, and the rollback below then drops the ones
    // before it.
    const bool written = key.WriteText("Model", config.strModel) &&
                         key.WriteDword("PortKind", config.nPortKind) &&
                         key.WriteDword("Capabilities", config.dwCapabilities) &&
                         key.WriteDword("Attached", config.bAttached ? 1 : 0) &&
                         key.WriteDword("ShutterLagMs", config.nShutterLagMs) &&
                         key.WriteDword("ProcessingMs", config.nProcessingMs) &&
                         key.WriteDword("TransferKBps", config.nTransferKBps) &&
                         key.WriteDword("AutoPowerOffMs", config.nAutoPowerOffMs) &&
                         key.WriteText("Owner", config.strOwner);
    if (!written) {
        transaction.Rollback();
        return false;
    }
    // The flush is tried only after a successful commit, so false can also mean that the values
    // were committed but not flushed.
    return transaction.Commit() == ERROR_SUCCESS && key.Flush() == ERROR_SUCCESS;
}

SimConfig GetConfig() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    return Config();
}

void SetConfig(const SimConfig& config) {
    bool unplugged;
    {
        std::lock_guard<std::mutex> lock(g_configMutex);
        // Compared before the copy is overwritten. Only the step from attached to detached counts;
        // setting a detached configuration again loses nothing.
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

double ShotSeconds(const SimConfig& config, long long pictureBytes) {
    // With the default 300 ms and 1500 ms this is 1.8 s; 2,048,000 bytes at 1000 KB/s add 2.0 s,
    // 3.8 s in all.
    double seconds = (double(config.nShutterLagMs) + double(config.nProcessingMs)) / 1000.0;
    // A rate of 0 means instant and a negative size means unknown; both add no time, and the test
    // also keeps the division from a zero rate.
    if (config.nTransferKBps > 0 && pictureBytes > 0)
        seconds += double(pictureBytes) / (double(config.nTransferKBps) * 1024.0);
    return seconds;
}

void SetTimingForTests(bool zero) {
    const SimConfig defaults;
    // Starts from the live configuration, so model, port, flags and owner survive; only the four
    // times change.
    SimConfig config = GetConfig();
    config.nShutterLagMs = zero ? 0 : defaults.nShutterLagMs;
    config.nProcessingMs = zero ? 0 : defaults.nProcessingMs;
    config.nTransferKBps = zero ? 0 : defaults.nTransferKBps;
    config.nAutoPowerOffMs = zero ? 0 : defaults.nAutoPowerOffMs;
    SetConfig(config);
}

}  // namespace simcam
