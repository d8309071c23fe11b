// A real, small file system for full-disk tests: a tmpfs of a given size
// mounted over a folder, unmounted when the object goes. Mounting needs
// root; where it is not permitted, Mounted() is false and the test skips.
#pragma once

#include <cstddef>
#include <string>

class CSmallDisk {
public:
    // Mounts a tmpfs of `bytes` (rounded up to pages) at the host folder
    // `hostPath`, which is created when missing.
    CSmallDisk(const std::string& hostPath, size_t bytes);
    ~CSmallDisk();
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool Mounted() const { return m_bMounted; }
    // Why it is not mounted, for the skip message.
    const std::string& Reason() const { return m_strReason; }
    // Fills the disk with one file in it until a write fails.
    void Fill() const;
    // Makes the mount read-only (false when that is refused).
    bool MakeReadOnly() const;

private:
    std::string m_strPath;
    bool m_bMounted = false;
    std::string m_strReason;
};
