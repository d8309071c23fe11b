// A host file descriptor that closes itself on every way out.
#pragma once

#include <unistd.h>

namespace platform {

class CHostFileDescriptor {
public:
    explicit CHostFileDescriptor(int fd) : m_fd(fd) {}
    ~CHostFileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CHostFileDescriptor(const CHostFileDescriptor&) = delete;
    CHostFileDescriptor& operator=(const CHostFileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace platform
