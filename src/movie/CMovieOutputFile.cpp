/*
 * Create makes a uniquely named temporary beside the target, the movie is written to it by name,
 * and Commit syncs it and renames it into place. A non-empty m_strTemporary means the object still
 * owns a file to remove. CheckMovieOutput can refuse a target early, but the rename in Commit has
 * the last word.
 */
#include "movie/CMovieOutputFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/CHostFileDescriptor.h"
#include "platform/RenameHostFile.h"

namespace {

const char* const kExists = "exists; use --force to replace it";

std::string SystemError() {
    return std::strerror(errno);
}

using CDescriptor = platform::CHostFileDescriptor;

}  // namespace

bool CheckMovieOutput(const std::string& path, bool replace, std::string* error) {
    struct stat status {};
    // lstat looks at a link itself, not at its target, so a link is refused below. A path that
    // cannot be looked up passes.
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
    // mkstemp writes the real name over the X's of this copy.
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
        // fsync covers the file's data whichever descriptor wrote it, so a fresh read-only one
        // will do.
        CDescriptor file(::open(m_strTemporary.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0 || ::fsync(file.Get()) != 0) {
            *error = SystemError();
            return false;
        }
    }
    if (!platform::RenameHostFile(m_strTemporary, m_strPath, replace)) {
        *error = errno == EEXIST ? kExists : SystemError();
        return false;
    }
    // The temporary's name is gone now, so the destructor has nothing to remove.
    m_strTemporary.clear();
    // dirname may change the text it is given, hence the copy.
    std::string copy = m_strPath;
    CDescriptor folder(::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    return true;
}
