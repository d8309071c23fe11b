/*
 * Keeps the camera settings as values under one registry key and puts the real-camera ones in
 * force through the module. Loading and saving touch only the registry, so a changed port, card or
 * log setting takes effect only once ApplyRealCameraSettings is called. The backend value goes
 * through CameraBackend's own read and write functions. One process-wide TraceRoute remembers
 * whether trace lines are diverted to the log and where they went before.
 */
#include "backend/CCameraSettings.h"

#include <cstdint>
#include <cstdio>

#include "backend/CameraBackend.h"
#include "backend/RealCameraModule.h"
#include "platform/CRegKey.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"

namespace {

constexpr const char* kKeepGoing = "KeepGoing";
constexpr const char* kKeepGoingMinutes = "KeepGoingMinutes";
constexpr const char* kPort = "Port";
constexpr const char* kKeepOnCard = "KeepOnCard";
constexpr const char* kDebugLog = "DebugLog";
constexpr uint32_t kMaxText = 1024;

// The trace lines' way out before the log took them over.
struct TraceRoute {
    bool bToLog = false;
    platform::DebugSink before;
};
TraceRoute& Route() {
    static TraceRoute route;
    return route;
}

// While the log runs, the program's trace lines go to it and on their way.
void RouteTraceLinesToLog() {
    TraceRoute& route = Route();
    // A second exchange would save the log's own sink as `before`, and each line would then call
    // itself without end.
    if (route.bToLog) return;
    // Without an earlier sink the line goes to stderr, so starting the log does not hide it.
    route.before = platform::ExchangeDebugSink([](const char* text) {
        WriteRealCameraDebugLog(text);
        if (Route().before)
            Route().before(text);
        else
            std::fputs(text, stderr);
    });
    route.bToLog = true;
}

void RestoreTraceLines() {
    TraceRoute& route = Route();
    if (!route.bToLog) return;
    platform::SetDebugSink(route.before);
    route.bToLog = false;
}

}  // namespace

CCameraSettings LoadCameraSettings() {
    CCameraSettings settings;
    // Read before the key is opened, so the backend is filled in even when the other values keep
    // their defaults.
    settings.strBackend = ReadCameraBackendSetting();
    platform::CRegKey key;
    if (key.Open(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath, platform::KEY_QUERY_VALUE) !=
        platform::ERROR_SUCCESS)
        return settings;
    if (const auto keepGoing = key.ReadDword(kKeepGoing)) settings.bKeepGoing = *keepGoing != 0;
    const auto minutes = key.ReadDword(kKeepGoingMinutes);
    // Checked while still unsigned, so a huge value cannot turn negative in the cast: 1440 is
    // taken, while 0 and 1441 leave the default of 10.
    if (minutes && *minutes >= 1 && *minutes <= uint32_t(kMaxKeepGoingMinutes))
        settings.nKeepGoingMinutes = int(*minutes);
    if (const auto port = key.ReadText(kPort, kMaxText)) settings.strPort = *port;
    if (const auto keep = key.ReadDword(kKeepOnCard)) settings.bKeepOnCard = *keep != 0;
    if (const auto log = key.ReadText(kDebugLog, kMaxText)) settings.strDebugLog = *log;
    return settings;
}

bool SaveCameraSettings(const CCameraSettings& settings) {
    // Writing stops at the first failure, and the values stored before it stay stored.
    if (!WriteCameraBackendSetting(settings.strBackend)) return false;
    platform::CRegKey key;
    return key.Create(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath,
                      platform::KEY_SET_VALUE) == platform::ERROR_SUCCESS &&
           key.WriteDword(kKeepGoing, settings.bKeepGoing ? 1 : 0) &&
           key.WriteDword(kKeepGoingMinutes, uint32_t(settings.nKeepGoingMinutes)) &&
           key.WriteText(kPort, settings.strPort) &&
           key.WriteDword(kKeepOnCard, settings.bKeepOnCard ? 1 : 0) &&
           key.WriteText(kDebugLog, settings.strDebugLog);
}

bool ApplyRealCameraSettings(const CCameraSettings& settings, std::string* error) {
    // Port and card setting come first, so they are passed on even when the log fails and the
    // result is false.
    SetRealCameraPort(settings.strPort);
    SetRealCameraKeepOnCard(settings.bKeepOnCard);
    if (settings.strDebugLog.empty()) {
        StopRealCameraDebugLog();
        RestoreTraceLines();
        return true;
    }
    const std::string hostPath = platform::ToHostPath(settings.strDebugLog);
    if (!hostPath.empty() && StartRealCameraDebugLog(hostPath, error)) {
        RouteTraceLinesToLog();
        return true;
    }
    // An empty host path never reached StartRealCameraDebugLog, so its message has to be made
    // here.
    if (hostPath.empty() && error != nullptr)
        *error = "cannot write the debug log " + platform::ToUserPath(settings.strDebugLog);
    StopRealCameraDebugLog();
    RestoreTraceLines();
    return false;
}

std::vector<CRealCamera> FindRealCameras() {
    std::vector<CRealCamera> found;
    // Without the module the list is simply empty, and the reason is not passed on.
    if (const GpModuleApi* real = RealCameraModule()) {
        real->detectCameras(
            [](void* context, const char* model, const char* port) {
                static_cast<std::vector<CRealCamera>*>(context)->push_back({model, port});
            },
            &found);
    }
    return found;
}
