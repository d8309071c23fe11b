/*
 * Frees disk space by unlinking pictures from the oldest day folders until the caller's test is
 * met. StationDayFolders lists the dated tree in date order, RemoveOldestPictures walks that list
 * and loads a day's record when the cursor does not hold it yet, and RemoveDaysPictures unlinks
 * the files which that record names. The cursor passes from call to call and holds both the last
 * finished day and the place inside the current one.
 */
#include "station/StorageFloor.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "station/CStationRecord.h"

namespace {

// The names of a folder that are `digits` digits long, as numbers, sorted.
std::vector<int> NumberedEntries(const std::string& folder, size_t digits) {
    std::vector<int> numbers;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return numbers;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // This drops "." and ".." too, and with widths of 2 and 4 stoi cannot overflow. The
        // entry's type is not checked: a plain file named 2024 passes, and opening it as a folder
        // then gives an empty list.
        if (name.size() != digits ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoi(name));
    }
    ::closedir(dir);
    // readdir promises no order, while RemoveOldestPictures stops at the first day that is not
    // past, so it needs ascending dates.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string Digits(int number, int width) {
    std::string text = std::to_string(number);
    // Restores the zeros lost in the number, so 3 at width 2 is "03" and the path matches the
    // folder's name again. The max keeps a longer number from turning into a huge unsigned count.
    return std::string(size_t(std::max(0, width - int(text.size()))), '0') + text;
}

bool Before(const platform::CLocalDate& a, const platform::CLocalDate& b) {
    if (a.nYear != b.nYear) return a.nYear < b.nYear;
    if (a.nMonth != b.nMonth) return a.nMonth < b.nMonth;
    return a.nDay < b.nDay;
}

// A name a record may give for a picture of its own folder: no folder part,
// nothing hidden, so a record that was tampered with cannot point at
// another file.
bool IsPictureName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return false;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    return extension == "jpg" || extension == "crw" || extension == "thm" || extension == "JPG" ||
           extension == "CRW" || extension == "THM";
}

}  // namespace

long long FreeBytesOf(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return -1;
    // f_bavail counts blocks of f_frsize bytes, not of f_bsize.
    return (long long)info.f_bavail * (long long)info.f_frsize;
}

std::vector<CStationDayFolder> StationDayFolders(const std::string& folder,
                                                 const platform::CLocalDate& from) {
    std::vector<CStationDayFolder> days;
    for (int year : NumberedEntries(folder, 4)) {
        if (year < from.nYear) continue;
        const std::string yearPath = folder + "/" + Digits(year, 4);
        for (int month : NumberedEntries(yearPath, 2)) {
            // The month limit holds only within the first year. Days are not filtered: from
            // 2024-03-15, 2024/02 is skipped but 2024/03/01 is still returned, so the caller has
            // to compare days itself.
            if (year == from.nYear && month < from.nMonth) continue;
            const std::string monthPath = yearPath + "/" + Digits(month, 2);
            for (int day : NumberedEntries(monthPath, 2))
                days.push_back({{year, month, day}, monthPath + "/" + Digits(day, 2)});
        }
    }
    return days;
}

namespace {

bool SameDay(const platform::CLocalDate& a, const platform::CLocalDate& b) {
    return a.nYear == b.nYear && a.nMonth == b.nMonth && a.nDay == b.nDay;
}

// Removes the saved pictures of a day's record from shot `first` on, until
// `enoughFree()`; the shot it stopped at (the record's size when it walked
// to the end) in `next`.
int RemoveDaysPictures(const std::string& relative, const std::string& dayPath,
                       const CStationDay& record, size_t first, size_t* next,
                       const std::function<bool()>& enoughFree,
                       const std::function<void(const std::string&)>& removed,
                       const std::function<void(const std::string&)>& failed) {
    int count = 0;
    for (size_t at = first; at < record.shots.size(); ++at) {
        const CRecordedShot& shot = record.shots[at];
        if (!shot.Saved()) continue;
        for (const std::string& file : shot.files) {
            if (!IsPictureName(file)) continue;
            const std::string path = dayPath + "/" + file;
            struct stat info {};
            // lstat does not follow a link, so a symbolic link under a picture's name is left
            // alone. A file removed by an earlier call also ends here, uncounted and unreported.
            if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            if (::unlink(path.c_str()) != 0) {
                failed(relative + file + ": " + std::strerror(errno));
                continue;
            }
            ++count;
            removed(relative + file);
            if (enoughFree()) {
                // The shot's other files (a raw beside its JPEG) are next.
                *next = at;
                return count;
            }
        }
    }
    *next = record.shots.size();
    return count;
}

}  // namespace

int RemoveOldestPictures(const std::string& folder, const platform::CLocalDate& today,
                         CRemovalCursor& cursor, const std::function<bool()>& enoughFree,
                         const std::function<void(const std::string&)>& removed,
                         const std::function<void(const std::string&)>& failed) {
    int count = 0;
    // The list is built once, before the loop, so moving `emptiedUpTo` below does not change it.
    for (const CStationDayFolder& day : StationDayFolders(folder, cursor.emptiedUpTo)) {
        if (!Before(day.date, today)) break;
        // The list begins with the whole month of `emptiedUpTo`. With that at 2024-03-04, the
        // folders 03 and 04 are passed and work starts at 05.
        if (!Before(cursor.emptiedUpTo, day.date)) continue;
        if (enoughFree()) return count;
        // A day left half done keeps its record and `nShot`; another day is read into a local
        // first, so a failed read leaves the cursor as it was.
        if (!SameDay(cursor.day, day.date)) {
            CStationDay record;
            std::string error;
            if (!CStationRecord::Read(day.strPath + "/" + CStationRecord::NameFor(day.date),
                                      &record, &error))
                continue;  // no record of ours: nothing there is ours to remove
            cursor.day = day.date;
            cursor.record = std::move(record);
            cursor.nShot = 0;
        }
        size_t next = 0;
        count +=
            RemoveDaysPictures(day.strPath.substr(folder.size() + 1) + "/", day.strPath,
                               cursor.record, cursor.nShot, &next, enoughFree, removed, failed);
        cursor.nShot = next;
        // A stop inside the day leaves `next` below the record's size, so the day is not marked as
        // emptied.
        if (next < cursor.record.shots.size()) return count;
        cursor.emptiedUpTo = day.date;
        cursor.record = CStationDay{};
    }
    return count;
}
