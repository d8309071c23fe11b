// cpp-httplib's server with what it lacks for a station that strangers may
// reach: each connection is read through CConnectionStream (a byte limit
// and a deadline per request), and a longer listen queue (the library is
// built with 5, so a burst of clients would have their connection attempts
// dropped and retried seconds later).
#pragma once

#include <httplib.h>

#include <chrono>

class CListeningServer : public httplib::Server {
public:
    CListeningServer();
    void SetRequestLimits(size_t nMaxRequestBytes, std::chrono::milliseconds deadline) {
        m_nMaxRequestBytes = nMaxRequestBytes;
        m_requestDeadline = deadline;
    }
    // listen() again on the bound socket sets the new queue length.
    bool LengthenListenQueue(int nBacklog);

private:
    // The library's own keep-alive loop, over our stream.
    bool process_and_close_socket(socket_t sock) override;
    bool WaitForNextRequest(socket_t sock) const;

    size_t m_nMaxRequestBytes = 64 * 1024;
    std::chrono::milliseconds m_requestDeadline{10000};
};
