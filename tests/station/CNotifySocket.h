// A datagram socket systemd's way, bound at a path of the test's own, for a
// station child's sd_notify messages ($NOTIFY_SOCKET).
#pragma once

#include <chrono>
#include <string>

class CNotifySocket {
public:
    explicit CNotifySocket(const std::string& path);
    ~CNotifySocket();
    CNotifySocket(const CNotifySocket&) = delete;
    CNotifySocket& operator=(const CNotifySocket&) = delete;

    bool Bound() const { return m_bBound; }
    // Every message received so far, one after the other, each followed by
    // a "--" line.
    const std::string& Messages();
    // How many messages so far hold `text`.
    int CountOf(const std::string& text);
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout);
    // Waits until no message holding `text` has come for `quiet` (true), or
    // `timeout` passes while they keep coming (false).
    bool WaitForSilence(const std::string& text, std::chrono::milliseconds quiet,
                        std::chrono::milliseconds timeout);

private:
    std::string m_strPath;
    int m_fd = -1;
    bool m_bBound = false;
    std::string m_strMessages;
};
