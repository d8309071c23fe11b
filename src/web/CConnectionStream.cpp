/*
 * Reads a client's bytes through a small buffer and writes straight to the socket, waiting with
 * poll before each transfer. A read serves buffered bytes first and goes to the socket only when
 * none are left; there the byte limit and the deadline are checked. StartRequest resets both, so
 * it has to be called before each further request on the same connection.
 */
#include "web/CConnectionStream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    // Stays empty for an address that is neither IPv4 nor IPv6, and the port is then left as it
    // was.
    ip = text;
}

}  // namespace

CConnectionStream::CConnectionStream(socket_t sock, std::chrono::milliseconds readTimeout,
                                     std::chrono::milliseconds writeTimeout,
                                     size_t nMaxRequestBytes,
                                     std::chrono::milliseconds requestDeadline)
    : m_socket(sock),
      m_readTimeout(readTimeout),
      m_writeTimeout(writeTimeout),
      m_nMaxRequestBytes(nMaxRequestBytes),
      m_requestDeadline(requestDeadline) {
    StartRequest();
}

void CConnectionStream::StartRequest() {
    m_nRequestBytes = 0;
    m_tDeadline = std::chrono::steady_clock::now() + m_requestDeadline;
}

bool CConnectionStream::WaitFor(short events, std::chrono::milliseconds timeout) const {
    pollfd entry{m_socket, events, 0};
    for (;;) {
        // poll takes a negative timeout as waiting forever, so time already overrun becomes 0, a
        // check without waiting.
        const int ready = poll(&entry, 1, static_cast<int>(std::max<int64_t>(0, timeout.count())));
        if (ready < 0 && errno == EINTR) continue;
        // A hang-up or an error counts as ready, so that the recv or send that follows reports it.
        return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

std::chrono::milliseconds CConnectionStream::ReadWait() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_tDeadline - std::chrono::steady_clock::now());
    // The shorter wait wins: with a read timeout of 5000 ms and 1200 ms left to the deadline it is
    // 1200. Past the deadline the result is negative.
    return std::min(m_readTimeout, left);
}

bool CConnectionStream::is_readable() const {
    return HasBuffered() || WaitFor(POLLIN, ReadWait());
}

bool CConnectionStream::is_writable() const {
    return WaitFor(POLLOUT, m_writeTimeout);
}

ssize_t CConnectionStream::read(char* ptr, size_t size) {
    if (!HasBuffered()) {
        if (m_nRequestBytes >= m_nMaxRequestBytes) return -1;
        // The deadline is tested on its own because WaitFor with no time left would still succeed
        // if bytes were waiting.
        if (ReadWait().count() <= 0 || !WaitFor(POLLIN, ReadWait())) return -1;
        // Never asks for more than the request may still bring: with a limit of 10000 and 8192
        // received, the next recv gets room for 1808. The count can thus reach the limit but not
        // pass it.
        const size_t room = std::min(sizeof m_buffer, m_nMaxRequestBytes - m_nRequestBytes);
        ssize_t got;
        do got = recv(m_socket, m_buffer, room, 0);
        while (got < 0 && errno == EINTR);
        // Zero means the client closed its side and a negative value is an error; both go to the
        // caller as they are.
        if (got <= 0) return got;
        m_nBufferStart = 0;
        m_nBufferEnd = size_t(got);
        m_nRequestBytes += size_t(got);
    }
    // May give fewer bytes than asked for; what does not fit in the caller's space stays buffered
    // for the next read.
    const size_t count = std::min(size, m_nBufferEnd - m_nBufferStart);
    std::memcpy(ptr, m_buffer + m_nBufferStart, count);
    m_nBufferStart += count;
    return static_cast<ssize_t>(count);
}

ssize_t CConnectionStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent;
    do sent = send(m_socket, ptr, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // This can be less than size, so the caller has to send the rest.
    return sent;
}

void CConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

void CConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}
