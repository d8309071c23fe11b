/*
 * Appends the rows of a station day to a CSV file and parses such a file back into a CStationDay.
 * An instance holds the descriptor, its lock and the running tallies in m_day; Open must succeed
 * before its writers have any effect on the file, since WriteLine returns at once without a
 * descriptor. Rows are added and not rewritten, so a shot leaves a release row and an end row that
 * RememberShot merges when the file is read. Read and AppendSavedLate are static and need no open
 * record.
 */
#include "station/CStationRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "timelapse/CsvLine.h"
#include "timelapse/RecordTime.h"
#include "timelapse/SequenceRecordText.h"

namespace {

constexpr size_t kColumns = 6;
// A day's record of the shortest interval stays far below this.
constexpr off_t kMaxRecordBytes = 64LL * 1024 * 1024;

// The reader takes one row per line, so a line break inside a text would split its row in two:
// "a\r\nb" becomes "a b".
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

// Leaves the saved and files columns empty but present, because ParseDay drops a row that has not
// exactly kColumns fields.
std::string EventLine(const std::string& kind, std::time_t now, const std::string& released,
                      const std::string& text) {
    return JoinCsvLine({kind, FormatRecordTime(now), released, "", "", OneLine(text)});
}

// An empty released or saved column leaves that time as it was in `shot`, so callers pass a fresh
// CRecordedShot. After false, `shot` may be partly filled.
bool ReadShotLine(const std::vector<std::string>& fields, CRecordedShot* shot) {
    char* end = nullptr;
    const long number = std::strtol(fields[0].c_str(), &end, 10);
    // The upper bound lets the number fit an int and also turns away strtol's overflow result.
    // "12x" fails because the parse stops at the x.
    if (fields[0].empty() || *end != '\0' || number < 1 || number > 100000000) return false;
    shot->nShot = int(number);
    if (!ParseRecordTime(fields[1], &shot->tDue)) return false;
    if (!fields[2].empty() && !ParseRecordTime(fields[2], &shot->tReleased)) return false;
    if (!fields[3].empty() && !ParseRecordTime(fields[3], &shot->tSaved)) return false;
    shot->files.clear();
    // For "IMG_1.CR2; IMG_1.JPG" the separator is found at 9, the second name starts at 11, and
    // `at` then becomes 22, past the size of 20, which ends the loop.
    for (size_t at = 0; at < fields[4].size();) {
        size_t next = fields[4].find("; ", at);
        if (next == std::string::npos) next = fields[4].size();
        shot->files.push_back(fields[4].substr(at, next - at));
        at = next + 2;
    }
    shot->strOutcome = fields[5];
    return true;
}

// A shot's end stands for its release line; shots missed while it was on
// its way can come between the two.
bool IsSavedLate(const CRecordedShot& shot) {
    return shot.strOutcome == CStationRecord::kSavedLate;
}

// A shot's picture fetched late settles it.
void Settle(int number, CStationDay* day) {
    std::vector<CRecordedShot>& open = day->unfetched;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [number](const CRecordedShot& s) { return s.nShot == number; }),
               open.end());
}

// A shot released that ends not saved may have left its picture on the
// card: it is kept with the name its release gave (none when the release
// failed before the shot was on its way). A shot the station held back
// (paused, a full disk) never reached the camera.
void KeepUnfetched(const CRecordedShot& released, const CRecordedShot& ended, CStationDay* day) {
    // rfind with position 0 is a prefix test, so a "missed: " outcome is not kept here.
    if (!ended.Released() || ended.Saved() || ended.strOutcome.rfind("not saved: ", 0) != 0) return;
    for (const char* heldBack : {"not saved: paused", "not saved: the disk is below keep_free"})
        if (ended.strOutcome.rfind(heldBack, 0) == 0) return;
    CRecordedShot open = ended;
    open.files = released.OnItsWay() ? released.files : std::vector<std::string>{};
    day->unfetched.push_back(open);
}

// Merges a row into the shots read so far. A late save whose number is not found falls through and
// is added as a shot of its own.
void RememberShot(const CRecordedShot& shot, CStationDay* day) {
    std::vector<CRecordedShot>& shots = day->shots;
    if (IsSavedLate(shot)) {
        Settle(shot.nShot, day);
        // Searches the whole day, since a late fetch can come any number of shots after the
        // release.
        for (size_t i = shots.size(); i > 0; --i)
            if (shots[i - 1].nShot == shot.nShot) {
                shots[i - 1] = shot;
                return;
            }
    }
    constexpr size_t kLookBack = 16;
    // Looks at the last 16 entries at most, so a long day is not searched again for each row: with
    // 40 shots, indexes 39 down to 24.
    for (size_t i = shots.size(); i > 0 && shots.size() - i < kLookBack; --i) {
        if (shots[i - 1].nShot == shot.nShot && shots[i - 1].OnItsWay()) {
            KeepUnfetched(shots[i - 1], shot, day);
            shots[i - 1] = shot;
            return;
        }
    }
    KeepUnfetched(shot, shot, day);
    shots.push_back(shot);
    if (shot.nShot > day->nLastShot) day->nLastShot = shot.nShot;
}

// Must run while `shots` is still filled. Open calls it, Read does not, so a day from Read has
// both counts at zero. A shot still on its way counts in neither.
void Tally(CStationDay* day) {
    day->nSaved = day->nFailed = 0;
    for (const CRecordedShot& shot : day->shots) {
        if (shot.strOutcome == "saved" || IsSavedLate(shot))
            ++day->nSaved;
        else if (!shot.OnItsWay())
            ++day->nFailed;
    }
}

bool ParseDay(const std::string& text, CStationDay* day) {
    std::istringstream in(text);
    std::string line;
    // Compares the beginning of the line, so a trailing carriage return after the header is
    // accepted.
    if (!std::getline(in, line) || line.rfind(kSequenceRecordHeader, 0) != 0) return false;
    std::vector<std::string> fields;
    while (std::getline(in, line)) {
        // A line cut short by a kill or a power cut is left out.
        if (!SplitCsvLine(line, &fields) || fields.size() != kColumns) continue;
        // The last such row decides: an "end" followed by a "resumed" leaves the day not ended.
        if (fields[0] == "end") {
            day->bEnded = true;
        } else if (fields[0] == "start" || fields[0] == "resumed") {
            day->bEnded = false;
        } else if (fields[0] == "asked") {
            // A shot outside the plan: its pictures are the station's too.
            fields[0] = "1";
            CRecordedShot shot;
            if (ReadShotLine(fields, &shot)) {
                // Number 0 cannot match a planned shot, whose number is at least 1, so no later
                // row replaces this one. The "1" above just gets the row through ReadShotLine.
                shot.nShot = 0;
                day->shots.push_back(shot);
            }
        } else if (fields[0] == "missed") {
            // Counted before its time is parsed, so nSkipped can exceed the size of `skipped`.
            ++day->nSkipped;
            CRecordedShot slot;
            if (ParseRecordTime(fields[1], &slot.tDue)) {
                slot.strOutcome = fields[5];
                day->skipped.push_back(slot);
            }
        } else if (fields[0] == "removed") {
            // Without a ": " the position is npos and the whole text is taken as the name.
            const size_t colon = fields[5].find(": ");
            day->removed.push_back(fields[5].substr(0, colon));
        } else {
            // Event kinds not handled above, such as "camera" or "hook", do not parse as a number
            // and are passed over here.
            CRecordedShot shot;
            if (ReadShotLine(fields, &shot)) RememberShot(shot, day);
        }
    }
    return true;
}

}  // namespace

CStationRecord::~CStationRecord() {
    Close();
}

std::string CStationRecord::NameFor(const platform::CLocalDate& date) {
    char name[40];
    std::snprintf(name, sizeof name, "Station-%04d%02d%02d.csv", date.nYear, date.nMonth,
                  date.nDay);
    return name;
}

bool CStationRecord::Read(const std::string& path, CStationDay* day, std::string* error) {
    *day = CStationDay{};
    struct stat info {};
    // Checked before reading because the file is loaded into memory whole.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxRecordBytes) {
        *error = path + ": no station record";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseDay(text, day)) {
        *error = path + ": not a station record (its first line is not \"" + kSequenceRecordHeader +
                 "\")";
        return false;
    }
    return true;
}

bool CStationRecord::Open(const std::string& path, std::time_t now, const std::string& startText,
                          std::string* error) {
    Close();
    m_day = CStationDay{};
    m_strWriteError.clear();
    // Must be asked before the open below, whose O_CREAT makes the file and would hide whether the
    // day is new.
    const bool exists = ::access(path.c_str(), F_OK) == 0;
    if (exists && !Read(path, &m_day, error)) return false;
    // O_APPEND puts each write at the file's current end. O_CLOEXEC keeps the descriptor, and the
    // lock that lives with it, out of programs the station starts.
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        *error = path + ": " +
                 (m_fd >= 0 ? "another station is writing this record" : std::strerror(errno));
        Close();
        return false;
    }
    // Set before the first WriteLine, which puts the path into its error text.
    m_strPath = path;
    if (!exists) {
        WriteLine(kSequenceRecordHeader);
        WriteLine(EventLine("start", now, "", startText));
        if (m_strWriteError.empty()) return true;
        *error = m_strWriteError;
        Close();
        return false;
    }
    // The shots a stop caught on their way: their pictures stayed on the card.
    for (CRecordedShot& shot : m_day.shots) {
        if (!shot.OnItsWay()) continue;
        // The copy keeps the row as released, where KeepUnfetched finds the picture's name. That
        // call adds to `unfetched`, not to `shots`, so the loop's references stay valid.
        CRecordedShot released = shot;
        shot.strOutcome = kSettledOnResume;
        KeepUnfetched(released, shot, &m_day);
        shot.bSettledOnResume = true;
        WriteLine(FormatShotRow(shot));
    }
    WriteLine(FormatResumedRow(now, m_day.nLastShot + 1));
    // Comes after the settling, so the counts see the new outcomes, and before the shots are
    // dropped.
    Tally(&m_day);
    m_day.shots.clear();
    m_day.shots.shrink_to_fit();
    return true;
}

// Closing the descriptor also gives up the lock. Path and tallies stay readable, and a second call
// does nothing.
void CStationRecord::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void CStationRecord::WriteLine(const std::string& line) {
    if (m_fd < 0) return;
    // After a line cut short (a full disk), the next starts on a line of
    // its own, so only the cut one is lost.
    const std::string text = (m_bLineCut ? "\n" : "") + line + "\n";
    size_t done = 0;
    // A write may take part of the text: if 50 of 80 bytes go out, the next round sends the other
    // 30.
    while (done < text.size()) {
        const ssize_t put = ::write(m_fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            m_strWriteError = m_strPath + ": " + std::strerror(errno);
            m_bLineCut = m_bLineCut || done > 0;
            return;
        }
        done += size_t(put);
    }
    // The whole line has reached the file by now, so it is not cut even if the sync fails.
    m_bLineCut = false;
    if (::fdatasync(m_fd) != 0) {
        m_strWriteError = m_strPath + ": " + std::strerror(errno);
        return;
    }
    m_strWriteError.clear();
}

// Keeps the tallies going row by row, without storing the shot. A release row still on its way
// raises just nLastShot; the end row then adds to one of the counts.
void CStationRecord::Remember(const CRecordedShot& shot) {
    if (shot.nShot > m_day.nLastShot) m_day.nLastShot = shot.nShot;
    if (shot.strOutcome == "saved")
        ++m_day.nSaved;
    else if (!shot.OnItsWay())
        ++m_day.nFailed;
}

void CStationRecord::Event(const std::string& kind, std::time_t now, const std::string& text) {
    WriteLine(EventLine(kind, now, "", text));
    if (kind == "removed") m_day.removed.push_back(text.substr(0, text.find(": ")));
    if (kind == "missed") ++m_day.nSkipped;
}

void CStationRecord::Asked(const CRecordedShot& shot) {
    std::string line = FormatShotRow(shot);
    // Swaps the number before the first comma for the kind: "1,2027-..." becomes "asked,2027-...".
    line.replace(0, line.find(','), "asked");
    WriteLine(line);
    if (shot.strOutcome == "saved") ++m_day.nSaved;
}

// Moves the shot from failed to saved: 10 saved and 2 failed become 11 and 1. The check keeps
// nFailed from going below zero.
void CStationRecord::SavedLate(const CRecordedShot& shot) {
    WriteLine(FormatShotRow(shot));
    Settle(shot.nShot, &m_day);
    ++m_day.nSaved;
    if (m_day.nFailed > 0) --m_day.nFailed;
}

// Has no O_CREAT, so a missing record is an error and no file without a header appears.
bool CStationRecord::AppendSavedLate(const std::string& path, const CRecordedShot& shot,
                                     std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    const std::string line = FormatShotRow(shot) + "\n";
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size()) &&
                         ::fdatasync(fd) == 0;
    // Built before the close, which could change errno.
    if (!written) *error = path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return written;
}

void CStationRecord::ShotReleased(const CRecordedShot& shot) {
    WriteLine(FormatShotRow(shot));
    Remember(shot);
}

void CStationRecord::ShotEnded(const CRecordedShot& shot) {
    WriteLine(FormatShotRow(shot));
    Remember(shot);
}

void CStationRecord::SequenceEnded(std::time_t now, const std::string& text) {
    WriteLine(EventLine("end", now, "", text));
    m_day.bEnded = true;
}

// The released column carries the time the old clock would show: now 08:47 with a jump of 3600
// gives 07:47, and with -3600 gives 09:47 and "back".
void CStationRecord::WallClockJumped(std::time_t now, std::int64_t jumpSecs) {
    const std::string direction = jumpSecs >= 0 ? "forward" : "back";
    WriteLine(EventLine("clock", now, FormatRecordTime(now - std::time_t(jumpSecs)),
                        "the wall clock was set " + direction + " by " +
                            std::to_string(jumpSecs >= 0 ? jumpSecs : -jumpSecs) +
                            " secs: the day is planned again"));
}
