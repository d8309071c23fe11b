/*
 * Carries one request per connection: Send builds the text, Exchange writes it and reads until the
 * server closes, and ParseHttpReply takes the bytes apart. Failures come back as status 0, not as
 * exceptions. The client holds just a host and port, so threads can share it.
 */
#include "CWebTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

int CWebTestClient::Connect() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_nPort));
    // Reads a numeric IPv4 address only; host names are not looked up.
    inet_pton(AF_INET, m_strHost.c_str(), &address.sin_addr);
    // A server that never answers fails the test instead of hanging it.
    timeval timeout{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

CHttpReply CWebTestClient::Exchange(const std::string& request) const {
    const int fd = Connect();
    if (fd < 0) return {};
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t wrote = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        // A failed send doesn't end the exchange, because a server may refuse a long request early
        // and its answer is still worth reading.
        if (wrote <= 0) break;
        sent += size_t(wrote);
    }
    std::string raw;
    char buffer[65536];
    for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        raw.append(buffer, size_t(got));
    }
    close(fd);
    return ParseHttpReply(raw);
}

CHttpReply CWebTestClient::Send(const std::string& method, const std::string& path,
                                const std::string& headers, const std::string& body) const {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: " + HostHeader() +
                          "\r\nConnection: close\r\n" + headers;
    // A POST without a body still sends Content-Length: 0, while a plain GET sends no length.
    if (!body.empty() || (method != "GET" && method != "HEAD"))
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return Exchange(request + "\r\n" + body);
}

CHttpReply ParseHttpReply(const std::string& raw) {
    CHttpReply reply;
    const size_t end = raw.find("\r\n\r\n");
    if (raw.compare(0, 5, "HTTP/") != 0 || end == std::string::npos) return reply;
    // In "HTTP/1.1 200 OK" the first space is at 8, so atoi starts at 9 and stops after 200.
    reply.nStatus = std::atoi(raw.c_str() + raw.find(' ') + 1);
    size_t line = raw.find("\r\n") + 2;
    while (line < end) {
        // The last header's line ending is at end itself, so it is still found and the loop then
        // stops.
        const size_t next = raw.find("\r\n", line);
        const std::string header = raw.substr(line, next - line);
        const size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t value = colon + 1;
        while (value < header.size() && header[value] == ' ') ++value;
        // A repeated header keeps its last value.
        reply.headers[name] = header.substr(value);
        line = next + 2;
    }
    reply.body = raw.substr(end + 4);
    return reply;
}
