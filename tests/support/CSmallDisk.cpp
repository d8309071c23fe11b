/*
 * Mounts a tmpfs of fixed size over a folder, can fill it or turn it read-only, and detaches it in
 * the destructor. A failed mount throws nothing: the reason is kept as text and the destructor
 * then leaves the folder alone.
 */
#include "support/CSmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

CSmallDisk::CSmallDisk(const std::string& hostPath, size_t bytes) : m_strPath(hostPath) {
    std::error_code ignored;
    // An error here needs no handling of its own, since mounting over a missing folder fails and
    // gives the reason.
    std::filesystem::create_directories(hostPath, ignored);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", hostPath.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        m_bMounted = true;
    } else {
        m_strReason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
}

CSmallDisk::~CSmallDisk() {
    // MNT_DETACH takes the mount away even while a file in it is still open, where a plain unmount
    // would fail as busy.
    if (m_bMounted) umount2(m_strPath.c_str(), MNT_DETACH);
}

void CSmallDisk::Fill() const {
    const int fd = open((m_strPath + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(65536, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // The last pages: tmpfs takes single bytes until its final page is gone.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

bool CSmallDisk::MakeReadOnly() const {
    return mount(nullptr, m_strPath.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
