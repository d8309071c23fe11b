#include "movie/CMovieOutputFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kExists = "exists; use --force to replace it";

std::string SystemError() {
    return std::strerror(errno);
}

// A file descriptor that closes itself.
class CDescriptor {
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool RenameInto(const std::string& from, const std::string& to, bool replace) {
    if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool CheckMovieOutput(const std::string& path, bool replace, std::string* error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return true;
    if (!S_ISREG(status.st_mode)) {
        *error = "exists and is not a regular file; refusing to replace it";
        return false;
    }
    if (!replace) {
        *error = kExists;
        return false;
    }
    return true;
}

CMovieOutputFile::~CMovieOutputFile() {
    if (!m_strTemporary.empty()) ::unlink(m_strTemporary.c_str());
}

bool CMovieOutputFile::Create(const std::string& path, std::string* error) {
    std::string pattern = path + ".partial-XXXXXX";
    CDescriptor file(::mkstemp(pattern.data()));
    if (file.Get() < 0) {
        *error = SystemError();
        return false;
    }
    m_strPath = path;
    m_strTemporary = pattern;
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.Get(), 0666 & ~mask);
    return true;
}

bool CMovieOutputFile::Commit(bool replace, std::string* error) {
    {
        CDescriptor file(::open(m_strTemporary.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0 || ::fsync(file.Get()) != 0) {
            *error = SystemError();
            return false;
        }
    }
    if (!RenameInto(m_strTemporary, m_strPath, replace)) {
        *error = errno == EEXIST ? kExists : SystemError();
        return false;
    }
    m_strTemporary.clear();
    std::string copy = m_strPath;
    CDescriptor folder(::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    return true;
}
