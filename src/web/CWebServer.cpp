/*
 * Runs an HTTP server on a thread of its own. Start builds the handlers and the server, applies
 * the configured limits, registers the routes and binds, and only then gives the accept loop to
 * the listening thread. Stop ends that loop, joins the thread and destroys the server, in that
 * order. The two threads share m_bListenEnded, which tells Start that the loop has already
 * returned.
 */
#include "web/CWebServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "web/CBoundedTaskQueue.h"
#include "web/CListeningServer.h"
#include "web/CWebHandlers.h"
#include "web/WebRequestRules.h"

namespace {
constexpr int kListenQueue = 128;
}

CWebServer::CWebServer(IWebStation& station, CWebConfig config)
    : m_station(station), m_config(std::move(config)) {}

CWebServer::~CWebServer() {
    Stop();
}

bool CWebServer::TokenForEveryRequest() const {
    return !IsLoopbackHost(m_config.strHost);
}

bool CWebServer::Start(std::string* error) {
    if (TokenForEveryRequest() && m_config.strToken.empty()) {
        *error = "a listen address other than loopback needs the token, and there is none";
        return false;
    }
    // The handlers keep a reference to m_config, which is declared before them and so outlives
    // them.
    m_pHandlers = std::make_unique<CWebHandlers>(m_station, m_config, TokenForEveryRequest());
    auto owned = std::make_unique<CListeningServer>();
    CListeningServer& server = *owned;
    m_pServer = std::move(owned);
    const size_t threads = m_config.nThreads;
    const size_t inHand = m_config.nMaxConnections;
    // The library takes ownership of the queue this returns; the limits are captured by value
    // because the lambda outlives Start.
    server.new_task_queue = [threads, inHand] { return new CBoundedTaskQueue(threads, inHand); };
    server.set_read_timeout(m_config.nReadTimeoutSeconds);
    server.set_write_timeout(m_config.nWriteTimeoutSeconds);
    server.set_keep_alive_timeout(m_config.nKeepAliveSeconds);
    server.set_keep_alive_max_count(m_config.nKeepAliveRequests);
    server.set_payload_max_length(m_config.nMaxBodyBytes);
    server.SetRequestLimits(m_config.nMaxHeaderBytes,
                            std::chrono::seconds(m_config.nRequestDeadlineSeconds));
    // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, which would
    // let a second station bind the same port and take half the requests.
    server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_pHandlers->Register(server);
    errno = 0;
    // Port 0 lets the system choose: m_nPort then holds the port it picked, not 0, so Port()
    // reports the real one.
    const bool bound = m_config.nPort == 0
                           ? (m_nPort = server.bind_to_any_port(m_config.strHost)) > 0
                           : server.bind_to_port(m_config.strHost, m_nPort = m_config.nPort);
    if (!bound) {
        *error = "cannot listen on " + m_config.strHost + ":" + std::to_string(m_config.nPort) +
                 (errno ? std::string(": ") + strerror(errno) : std::string());
        m_pServer.reset();
        return false;
    }
    server.LengthenListenQueue(kListenQueue);
    m_bListenEnded = false;
    // The reference stays good because m_pServer owns the server on the heap and Stop resets it
    // only after joining this thread.
    m_threadListen = std::thread([this, &server] {
        server.listen_after_bind();
        m_bListenEnded = true;
    });
    // A stop before the loop runs would be lost (the library ignores it), so
    // Start returns only once the loop is taking connections.
    while (!server.is_running() && !m_bListenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void CWebServer::Stop() {
    // No server means never started, failed to bind or already stopped, so the destructor may call
    // this after an explicit Stop.
    if (!m_pServer) return;
    m_pServer->stop();
    if (m_threadListen.joinable()) m_threadListen.join();
    m_pServer.reset();
}
