// One client connection as cpp-httplib reads and writes it, with what the
// library itself does not bound: a request may bring at most so many bytes
// (its request line, headers and body together) and must arrive whole
// within a deadline, so neither endless headers nor a client trickling a
// byte now and then can hold memory or a thread for long. Writes never
// raise SIGPIPE.
#pragma once

#include <httplib.h>

#include <chrono>

class CConnectionStream : public httplib::Stream {
public:
    CConnectionStream(socket_t sock, std::chrono::milliseconds readTimeout,
                      std::chrono::milliseconds writeTimeout, size_t nMaxRequestBytes,
                      std::chrono::milliseconds requestDeadline);

    // A new request starts: its byte count and deadline begin now.
    void StartRequest();
    // True when bytes are waiting already (a pipelined request).
    bool HasBuffered() const { return m_nBufferStart < m_nBufferEnd; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    bool WaitFor(short events, std::chrono::milliseconds timeout) const;
    std::chrono::milliseconds ReadWait() const;

    const socket_t m_socket;
    const std::chrono::milliseconds m_readTimeout;
    const std::chrono::milliseconds m_writeTimeout;
    const size_t m_nMaxRequestBytes;
    const std::chrono::milliseconds m_requestDeadline;
    std::chrono::steady_clock::time_point m_tDeadline;
    size_t m_nRequestBytes = 0;
    char m_buffer[4096];
    size_t m_nBufferStart = 0;
    size_t m_nBufferEnd = 0;
};
