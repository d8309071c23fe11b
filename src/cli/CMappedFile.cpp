#include "cli/CMappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "cli/CCliCommand.h"

namespace {

// A mapped file that shrinks raises SIGBUS on the next touch past its new
// end; the command cannot go on, so it says why and ends.
void OnFileShrunk(int) {
    static const char message[] = ": the file was shortened while it was read\n";
    ssize_t ignored = ::write(STDERR_FILENO, kCliProgram, std::strlen(kCliProgram));
    ignored = ::write(STDERR_FILENO, message, sizeof(message) - 1);
    (void)ignored;
    ::_exit(1);
}

void CatchShrinkingFiles() {
    struct sigaction action {};
    action.sa_handler = OnFileShrunk;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

CMappedFile::~CMappedFile() {
    if (m_pData != nullptr) ::munmap(const_cast<uint8_t*>(m_pData), m_nSize);
}

void CMappedFile::Release(const uint8_t* begin, size_t count) const {
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + count) / page * page;
    if (m_pData == nullptr || begin < m_pData || begin + count > m_pData + m_nSize || to <= from)
        return;
    // The mapping is private and never written, so its pages are the file's:
    // dropping them loses nothing.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

bool CMappedFile::Open(const std::string& path, Access access, std::string& error) {
    // Non-blocking, so that a FIFO nobody writes to is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    bool ok = true;
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (static_cast<uint64_t>(info.st_size) > std::numeric_limits<uint32_t>::max()) {
        error = "file too large";
        ok = false;
    } else if (info.st_size > 0) {
        const size_t size = static_cast<size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            error = std::strerror(errno);
            ok = false;
        } else {
            CatchShrinkingFiles();
            ::madvise(mapped, size, access == Access::kSequential ? MADV_SEQUENTIAL : MADV_RANDOM);
            m_pData = static_cast<const uint8_t*>(mapped);
            m_nSize = size;
        }
    }
    ::close(fd);  // the mapping keeps the file
    return ok;
}
