/*
 * Binds a non-blocking Unix datagram socket at a path and gathers what arrives into one growing
 * text. Nothing reads in the background: Messages() drains the socket, and the counting and
 * waiting methods all go through it, so the waits poll every 20 ms on the steady clock.
 */
#include "CNotifySocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "StationTestFiles.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

}  // namespace

CNotifySocket::CNotifySocket(const std::string& path) : m_strPath(path) {
    m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    m_bBound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

CNotifySocket::~CNotifySocket() {
    ::close(m_fd);
    ::unlink(m_strPath.c_str());
}

const std::string& CNotifySocket::Messages() {
    char buffer[4096];
    for (;;) {
        // One recv takes one datagram, so the separator falls between whole messages. An empty
        // queue gives -1 at once, as the socket does not block, and ends the loop.
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        m_strMessages += std::string(buffer, size_t(got)) + "\n--\n";
    }
    return m_strMessages;
}

int CNotifySocket::CountOf(const std::string& text) {
    return Count(Messages(), text);
}

bool CNotifySocket::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Messages().find(text) == std::string::npos) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool CNotifySocket::WaitForSilence(const std::string& text, std::chrono::milliseconds quiet,
                                   std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    // Messages already here are the starting count, not news; only a higher count restarts the
    // quiet time.
    int seen = CountOf(text);
    auto last = Clock::now();
    while (Clock::now() - last < quiet) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
        const int now = CountOf(text);
        if (now != seen) {
            seen = now;
            last = Clock::now();
        }
    }
    return true;
}
