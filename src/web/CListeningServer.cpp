#include "web/CListeningServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "web/CConnectionStream.h"

namespace {

constexpr int kStopCheckMilliseconds = 100;  // how soon an idle connection sees a stop

// The status of the last answer written on this thread (the logger sees
// every answer, the library's own refusals included).
thread_local int tl_nLastStatus = 0;

// After a request the library could not read (400) or did not read whole
// (413, its body left unread), the bytes that follow are no request: the
// connection ends instead of waiting for one.
bool EndsTheConnection(int status) {
    return status == 400 || status == 413;
}

}  // namespace

CListeningServer::CListeningServer() {
    set_logger([](const httplib::Request&, const httplib::Response& response) {
        tl_nLastStatus = response.status;
    });
}

bool CListeningServer::LengthenListenQueue(int nBacklog) {
    const socket_t sock = svr_sock_;
    return sock != INVALID_SOCKET && ::listen(sock, nBacklog) == 0;
}

bool CListeningServer::WaitForNextRequest(socket_t sock) const {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        pollfd entry{sock, POLLIN, 0};
        const int ready = poll(&entry, 1, kStopCheckMilliseconds);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
    return false;
}

bool CListeningServer::process_and_close_socket(socket_t sock) {
    using std::chrono::milliseconds;
    CConnectionStream stream(sock,
                             milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                             milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000),
                             m_nMaxRequestBytes + payload_max_length_, m_requestDeadline);
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!stream.HasBuffered() && !WaitForNextRequest(sock)) break;
        stream.StartRequest();
        bool closed = false;
        tl_nLastStatus = 0;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed || EndsTheConnection(tl_nLastStatus)) break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}
