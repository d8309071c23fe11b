/*
 * Copies the picture into a temporary file in the published picture's folder, then renames it into
 * place. A failure up to and including the rename fills the error text from errno, and a temporary
 * file already opened is removed. Guards close the descriptors on return, but the copy is closed
 * by hand before the rename, so that an error reported only at close still stops it.
 */
#include "station/PublishLatest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes a descriptor on every path.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    // Unlike the destructor, this reports close's result. Clearing m_fd first keeps the destructor
    // from closing the same number again.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads errno, so it must run before unlink or any other call that may change it.
std::string Reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool CopyAll(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the buffer; the rest goes out from done onwards.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

// "latest.jpg" gives ".", "/latest.jpg" gives "/", "/www/latest.jpg" gives "/www".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PublishLatest(const std::string& picture, const std::string& latest, std::string* error) {
    CFd source(::open(picture.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
        *error = Reason(picture);
        return false;
    }
    const std::string temporary = latest + ".tmp-" + std::to_string(::getpid());
    CFd copy(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (copy.Get() < 0) {
        *error = Reason(temporary);
        return false;
    }
    const bool written = CopyAll(source.Get(), copy.Get()) && ::fsync(copy.Get()) == 0;
    // Close may change errno, so the reason of a failed copy or sync is kept first.
    const int writeErrno = errno;
    if (!copy.Close() || !written) {
        errno = written ? errno : writeErrno;
        *error = Reason(temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), latest.c_str()) != 0) {
        *error = Reason(latest);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself survives a power cut once the folder is synced.
    CFd folder(::open(FolderOf(latest).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    return true;
}
