/*
 * Moves whole files between disk and memory so that a failure or an ending signal does not leave
 * half a file under the output name. A command reads its input, checks the output path against it,
 * then writes; the write goes to a temporary file that is synced, closed and renamed.
 * CTemporaryFile and the signal handler share one global path and flag, so only one such object
 * may live at a time. Failure texts come from errno, which has to be read before another call
 * changes it.
 */
#include "cli/CliFiles.h"

#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/CHostFileDescriptor.h"
#include "platform/RenameHostFile.h"

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

using FileDescriptor = platform::CHostFileDescriptor;

// One write may take fewer bytes than asked, so the loop moves on by what was taken: of 10000
// bytes with 4096 written, 5904 remain for the next turn.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller's error
            // text.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The temporary file being written, removed by the signal handler when a
// signal ends the program before it has its name. A fixed buffer, since a
// handler may touch nothing else.
char g_temporary[4096];
volatile std::sig_atomic_t g_bHaveTemporary = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signal is blocked while its handler runs, so the raised one is delivered on return, with the
// default action already restored.
extern "C" void RemoveTemporaryAndEnd(int signal) {
    if (g_bHaveTemporary) ::unlink(g_temporary);
    g_bHaveTemporary = 0;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A temporary file made by mkstemp from `pattern`; while the object lives,
// an ending signal removes the file first. The signals wait while the file
// is made and registered, so none can end the program in between.
class CTemporaryFile {
public:
    // On failure Fd() is negative and no handler is installed; the caller takes the reason from
    // errno.
    explicit CTemporaryFile(std::string pattern) : m_strPath(std::move(pattern)) {
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : kEndingSignals) sigaddset(&ending, signal);
        sigset_t previousMask;
        sigprocmask(SIG_BLOCK, &ending, &previousMask);
        m_fd = ::mkstemp(m_strPath.data());
        if (m_fd >= 0) {
            std::snprintf(g_temporary, sizeof g_temporary, "%s", m_strPath.c_str());
            // Set only once the path is complete, since the handler unlinks whatever the buffer
            // names.
            g_bHaveTemporary = 1;
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &action, &m_previous[i]);
            m_bInstalled = true;
        }
        // A signal that arrived meanwhile is delivered here, when the handler can already find the
        // file.
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    }
    // Does not remove the file: by now WriteWholeFile has either renamed or unlinked it.
    ~CTemporaryFile() {
        g_bHaveTemporary = 0;
        if (m_bInstalled)
            for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &m_previous[i], nullptr);
        if (m_fd >= 0) ::close(m_fd);
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_strPath; }
    // Closes now, reporting what close says (a delayed write error).
    bool Close() {
        const int fd = m_fd;
        // Cleared even if close fails, so that the destructor does not close the same number
        // again.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    std::string m_strPath;
    int m_fd = -1;
    bool m_bInstalled = false;
    struct sigaction m_previous[3]{};
};

// Syncing the folder makes the rename itself durable. dirname may change its argument, hence the
// copy; "a.jpg" gives ".". Failures are ignored, as the file is already in place.
void SyncFolderOf(const std::string& path) {
    std::string copy = path;
    FileDescriptor folder(::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
}

}  // namespace

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, const std::string& tooLarge,
                   std::vector<uint8_t>& bytes, std::string& error) {
    // Non-blocking, so that a FIFO or a device is refused instead of waited on.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        error = SystemError();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    // The smaller bound wins, and a file of exactly that size still passes.
    if (static_cast<uint64_t>(info.st_size) > std::min<uint64_t>(maxBytes, UINT32_MAX)) {
        error = tooLarge;
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = SystemError();
            return false;
        }
        if (got == 0) break;  // the file shrank while being read
        done += static_cast<size_t>(got);
    }
    // Cut to what arrived, so no zero padding is passed off as file content. An empty file gives
    // an empty vector and success.
    bytes.resize(done);
    return true;
}

bool CheckOutputFile(const std::string& input, const std::string& output, bool replace,
                     std::string& error) {
    struct stat out {};
    // lstat does not follow a link, so a link is judged as itself and refused below.
    if (::lstat(output.c_str(), &out) != 0) return true;  // a new file
    struct stat in {};
    // Device and inode together identify a file whatever its name. This comes before the `replace`
    // test, so --force cannot override it.
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        error = "is the input file; refusing to write over it";
        return false;
    }
    if (!S_ISREG(out.st_mode)) {
        error = "exists and is not a regular file; refusing to replace it";
        return false;
    }
    if (!replace) {
        error = "exists; use --force to replace it";
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size, bool replace,
                    std::string& error) {
    CTemporaryFile file(path + ".partial-XXXXXX");
    if (file.Fd() < 0) {
        error = SystemError();
        return false;
    }
    const std::string& temporary = file.Path();
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.Fd(), 0666 & ~mask);
    const bool written = WriteAll(file.Fd(), data, size) && ::fsync(file.Fd()) == 0;
    // Kept because Close() below may overwrite errno.
    const int writeErrno = errno;
    // Close() comes first in the condition so that it also runs after a failed write.
    if (!file.Close() || !written) {
        error = written ? SystemError() : std::strerror(writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The name may have been taken since CheckOutputFile ran; without `replace` that ends here as
    // EEXIST.
    if (!platform::RenameHostFile(temporary, path, replace)) {
        error = errno == EEXIST ? "exists; use --force to replace it" : SystemError();
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}
