#include "timelapse/CSequenceLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// The longest line a record holds: a shot's three file names with their
// folders (each at most PATH_MAX) and its outcome text fit many times over.
constexpr size_t kMaxRecordLine = 64 * 1024;
// The largest record read back. A shot writes two lines of some 120 bytes,
// so this holds a quarter of a million shots, weeks of the shortest interval.
constexpr long long kMaxRecordBytes = 64LL * 1024 * 1024;

// What a path that is no regular file is, for the message that refuses it.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string NoRecord(const std::string& path, const std::string& why) {
    return path + ": " + why + "; it is no sequence record";
}

// Closes the descriptor on every way out.
struct CReadDescriptor {
    int fd;
    ~CReadDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads a record's text within the bounds a record can have: only a regular
// file (a FIFO is never waited on, a device never read), at most
// kMaxRecordBytes in all, no line longer than kMaxRecordLine. /dev/zero or a
// large file that is no record is refused after a few reads, not taken
// into memory whole.
bool ReadRecordText(const std::string& path, std::string* text, std::string* error) {
    const CReadDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        *error = Reason(path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = NoRecord(path, "it is " + KindOf(info.st_mode));
        return false;
    }
    const std::string tooLarge = "it is larger than a sequence record can be (" +
                                 std::to_string(kMaxRecordBytes / (1024 * 1024)) + " MB)";
    if (info.st_size > kMaxRecordBytes) {
        *error = NoRecord(path, tooLarge);
        return false;
    }
    text->clear();
    size_t lineStart = 0;
    size_t lines = 1;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = Reason(path, errno);
            return false;
        }
        if (n == 0) return true;
        // The file may have grown since fstat.
        if (static_cast<long long>(text->size()) + n > kMaxRecordBytes) {
            *error = NoRecord(path, tooLarge);
            return false;
        }
        const size_t from = text->size();
        text->append(buffer, static_cast<size_t>(n));
        for (size_t i = from; i < text->size(); ++i) {
            if ((*text)[i] != '\n') continue;
            lineStart = i + 1;
            ++lines;
        }
        if (text->size() - lineStart > kMaxRecordLine) {
            *error = NoRecord(path, "line " + std::to_string(lines) +
                                        " is longer than any line of a sequence record (" +
                                        std::to_string(kMaxRecordLine / 1024) + " KB)");
            return false;
        }
    }
}

}  // namespace

CSequenceLog::~CSequenceLog() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CSequenceLog::Open(const std::string& path, int flags, std::string* error) {
    // Closing the previous record also gives up its lock, so one object holds one record at a
    // time.
    if (m_fd >= 0) ::close(m_fd);
    // O_APPEND puts each write at the end of the file, after what a resumed record already holds.
    // O_NOFOLLOW refuses a path whose last part is a symbolic link. O_CLOEXEC keeps a program
    // started from here from inheriting the descriptor, and the lock with it.
    m_fd = ::open(path.c_str(), flags | O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_fd < 0) {
        *error = Reason(path, errno);
        return false;
    }
    // Held while the sequence runs: a second program resuming the same
    // record would take every shot twice.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK
                     ? path + ": the record is in use by a sequence that is running"
                     : Reason(path, errno);
        ::close(m_fd);
        // Marks the object as closed, so that neither WriteLine nor the destructor uses the old
        // descriptor number.
        m_fd = -1;
        return false;
    }
    m_strPath = path;
    const size_t slash = path.rfind('/');
    m_strFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    m_shots.clear();
    m_strWriteError.clear();
    return true;
}

bool CSequenceLog::Create(const std::string& path, std::string* error) {
    if (!Open(path, O_CREAT | O_EXCL, error)) return false;
    WriteLine(kSequenceRecordHeader);
    // Open has cleared the error, so one found here comes from the header line. The new file is
    // then removed again, leaving no record without its header.
    if (!m_strWriteError.empty()) {
        *error = m_strWriteError;
        ::close(m_fd);
        m_fd = -1;
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CSequenceLog::CreateIn(const std::string& folder, std::time_t start, std::string* error) {
    std::tm local{};
    localtime_r(&start, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "TimeLapse-%Y%m%d-%H%M%S", &local);
    constexpr int kTries = 100;
    for (int n = 1; n <= kTries; ++n) {
        const std::string name =
            std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".csv";
        if (Create(folder + "/" + name, error)) return true;
        // Only a name that is taken leads to the next one, up to "-100"; any other failure ends
        // the search at once. The test reads errno as Create left it, so nothing that could change
        // errno belongs in between.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool CSequenceLog::Append(const std::string& path, std::string* error) {
    // Without O_CREAT a missing record is an error and no new file is made.
    return Open(path, 0, error);
}

bool CSequenceLog::Read(const std::string& path, CRecordedSequence* sequence, std::string* error) {
    std::string text;
    if (!ReadRecordText(path, &text, error)) return false;
    if (!ParseSequenceRecord(text, sequence, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void CSequenceLog::WriteLine(const std::string& text) {
    if (m_fd < 0) return;
    const std::string line = text + "\n";
    // Remembers where this line begins, so that a half-written line can be cut off again.
    const off_t lineStart = ::lseek(m_fd, 0, SEEK_END);
    size_t written = 0;
    // One write may take only part of the line, so the loop goes on from what was accepted. An
    // interrupted call is repeated and does not count as a failure.
    while (written < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Later failures do not replace the first reason. A write that takes nothing sets no
            // errno, so it is reported as a full disk.
            if (m_strWriteError.empty())
                m_strWriteError = Reason(m_strPath, n < 0 ? errno : ENOSPC);
            // A line the full disk cut short would run into the next one
            // written: it is taken back, so the record holds whole lines.
            if (written > 0 && lineStart >= 0) {
                const int ignored = ::ftruncate(m_fd, lineStart);  // the error is said already
                (void)ignored;
            }
            return;
        }
        written += size_t(n);
    }
    // On disk before the sequence goes on: the record is what tells the
    // photographer afterwards what happened.
    if (::fsync(m_fd) != 0 && m_strWriteError.empty()) m_strWriteError = Reason(m_strPath, errno);
}

// Shortens only files directly in the record's folder: with "/pics/", "/pics/IMG_0001.jpg" becomes
// "IMG_0001.jpg", while "/pics/01/IMG_0001.jpg" stays whole.
std::string CSequenceLog::InFolder(const std::string& file) const {
    if (!m_strFolder.empty() && file.size() > m_strFolder.size() &&
        file.compare(0, m_strFolder.size(), m_strFolder) == 0 &&
        file.find('/', m_strFolder.size()) == std::string::npos)
        return file.substr(m_strFolder.size());
    return file;
}

void CSequenceLog::SequenceStarted(const CSequenceSchedule& schedule) {
    WriteLine(FormatStartRow(schedule));
}

void CSequenceLog::SequenceResumed(std::time_t now, int fromShot) {
    WriteLine(FormatResumedRow(now, fromShot));
}

// Writes a row but leaves m_shots alone. The shot joins that list in ShotEnded, so it is listed
// once though the file may hold two rows for it.
void CSequenceLog::ShotReleased(const CRecordedShot& shot) {
    CRecordedShot written = shot;
    for (std::string& file : written.files) file = InFolder(file);
    WriteLine(FormatShotRow(written));
}

void CSequenceLog::ShotEnded(const CRecordedShot& shot) {
    CRecordedShot written = shot;
    for (std::string& file : written.files) file = InFolder(file);
    WriteLine(FormatShotRow(written));
    // Added whether or not the row reached the disk, with the shortened file names.
    m_shots.push_back(std::move(written));
}

void CSequenceLog::WallClockJumped(std::time_t now, std::int64_t jumpSecs) {
    WriteLine(FormatClockRow(now, jumpSecs));
}

// The record stays open and locked after this row, until the object is destroyed or opens another
// one.
void CSequenceLog::SequenceEnded(std::time_t now, const std::string& text) {
    WriteLine(FormatEndRow(now, text));
}
