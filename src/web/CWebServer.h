// The station's web server: the page at "/", the JSON API and the
// pictures, on threads of its own (CBoundedTaskQueue) beside the shooting
// loop, which it only reads through IWebStation.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "web/CWebConfig.h"

namespace httplib {
class Server;
}
class IWebStation;
class CWebHandlers;

class CWebServer {
public:
    CWebServer(IWebStation& station, CWebConfig config);
    ~CWebServer();
    CWebServer(const CWebServer&) = delete;
    CWebServer& operator=(const CWebServer&) = delete;

    // Binds the address and starts serving; false, with `error` saying why
    // (the address is taken, not of this machine, ...), when it cannot.
    bool Start(std::string* error);
    // Stops taking connections and waits for those in hand to end (each
    // within the read and write timeouts).
    void Stop();
    int Port() const { return m_nPort; }
    // True when every request needs the token: the address is not loopback.
    bool TokenForEveryRequest() const;

private:
    IWebStation& m_station;
    const CWebConfig m_config;
    std::unique_ptr<CWebHandlers> m_pHandlers;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_threadListen;
    std::atomic<bool> m_bListenEnded{false};
    int m_nPort = 0;
};
