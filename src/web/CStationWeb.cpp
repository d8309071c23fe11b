/*
 * Joins the shooting loop to the web module through the function table in WebModuleApi. The
 * constructor opens the module, starts the server and publishes a first status; SleepUntil then
 * exchanges requests and status before each wait, and the destructor stops the server. A null
 * m_pServer means there is no page, and waits then go straight to the wrapped sleeper.
 */
#include "web/CStationWeb.h"

#include <string>

#include "station/CStation.h"
#include "station/StationLog.h"
#include "web/WebModuleLoader.h"

namespace {

void KeepText(void* context, const char* text) {
    *static_cast<std::string*>(context) = text;
}

}  // namespace

CStationWeb::CStationWeb(const CStationFile& file, CStation& station, IStationSleeper& sleeper)
    : m_station(station), m_sleeper(sleeper) {
    if (file.strWebHost.empty()) return;
    std::string error;
    const WebModuleApi* api = OpenWebModule(&error);
    WebModuleStarted started{};
    WebModuleServer* server =
        api ? api->start(file.strPath.c_str(), (station.StateFolder() + "/token").c_str(), &started,
                         KeepText, &error)
            : nullptr;
    if (server == nullptr) {
        StationLog(StationLogLevel::kError, "no web page: " + error);
        return;
    }
    // Both members are set only after a successful start, so testing m_pServer alone tells whether
    // m_pApi may be used.
    m_pApi = api;
    m_pServer = server;
    m_pApi->publish(m_pServer, StationStatusJson(station.Status()).c_str());
    const bool v6 = file.strWebHost.find(':') != std::string::npos;
    StationLog(StationLogLevel::kInfo,
               "web page on http://" + (v6 ? "[" + file.strWebHost + "]" : file.strWebHost) + ":" +
                   std::to_string(started.port) + "/" +
                   (started.tokenForEveryRequest ? " (the token is needed to watch it)" : ""));
}

CStationWeb::~CStationWeb() {
    if (m_pServer) m_pApi->stop(m_pServer);
}

void CStationWeb::SleepUntil(std::int64_t wakeMs, const std::function<bool()>& stop) {
    if (!m_pServer) return m_sleeper.SleepUntil(wakeMs, stop);
    const int requests = m_pApi->takeRequests(m_pServer);
    // Resume is called after Pause, so it has the last word if both bits are set; the status
    // published below is taken after all three.
    if (requests & kWebRequestPause) m_station.Pause();
    if (requests & kWebRequestResume) m_station.Resume();
    if (requests & kWebRequestShoot) m_station.ShootNow();
    m_pApi->publish(m_pServer, StationStatusJson(m_station.Status()).c_str());
    const WebModuleApi& api = *m_pApi;
    WebModuleServer* server = m_pServer;
    m_sleeper.SleepUntil(wakeMs, [&] { return stop() || api.hasRequests(server) != 0; });
}
