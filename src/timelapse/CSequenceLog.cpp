/*
 * Keeps the record of a sequence by appending a line for each event and syncing it. Create,
 * CreateIn and Append all go through Open, which takes the lock and resets the object's state; the
 * event methods then format a row and pass it to WriteLine. Those methods return nothing, so a
 * failed write does not stop the sequence: the first reason stays in m_strWriteError until another
 * record is opened. Read stands apart and uses neither the descriptor nor the lock.
 */
#include "timelapse/CSequenceLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = Reason(path, errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseSequenceRecord(text.str(), sequence, error)) {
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

// The record stays open and locked after this row, until the object is destroyed or opens another
// one.
void CSequenceLog::SequenceEnded(std::time_t now, const std::string& text) {
    WriteLine(FormatEndRow(now, text));
}
