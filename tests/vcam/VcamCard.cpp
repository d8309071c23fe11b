/*
 * Keeps the simulated memory card as a plain folder tree on the host's disk. Card paths, with a
 * drive name and backslashes, pass through HostPath before the disk is touched, and an empty
 * result there makes the caller fail. Listings are built as one byte stream by walking the tree
 * recursively, while writes and deletes hold a guard object that restores the times of the folders
 * around the file. Download attributes exist only in memory, keyed by the exact card path.
 */
#include "VcamCard.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "simcam/SimIfdBuilder.h"

namespace vcam {

namespace fs = std::filesystem;

namespace {

// Entries have no length field: ten fixed bytes come first, then the name up to its zero byte.
// "IMG_0001.JPG" therefore takes 10 + 12 + 1 = 23 bytes.
void AppendEntry(std::vector<uint8_t>& out, uint8_t attributes, uint32_t size, uint32_t time,
                 const std::string& name) {
    simcam::AppendU16(out, attributes);
    simcam::AppendU32(out, size);
    simcam::AppendU32(out, time);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

uint32_t UnixTime(const fs::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return 0;
    return uint32_t(status.st_mtime);
}

// The modification times of a file's folder and of that folder's parent,
// put back as they were once the file is written or removed: a directory
// entry on the card keeps the time the folder was made. The canon camera
// library finds a new picture by comparing the card's listing before and
// after a release, so a folder whose time moved would pass for the news.
class CFolderTimesKept {
public:
    explicit CFolderTimesKept(const fs::path& file) {
        // A folder whose stat fails is not counted, so the walk goes on upwards until two are held
        // or the path runs out.
        for (fs::path folder = file.parent_path(); m_kept.size() < 2 && !folder.empty();
             folder = folder.parent_path()) {
            struct stat status {};
            if (stat(folder.c_str(), &status) == 0) m_kept.push_back({folder, status.st_mtim});
        }
    }
    ~CFolderTimesKept() {
        for (const Kept& kept : m_kept) {
            // UTIME_OMIT leaves the access time alone; only the modification time is put back.
            const struct timespec times[2] = {{0, UTIME_OMIT}, kept.time};
            utimensat(AT_FDCWD, kept.folder.c_str(), times, 0);
        }
    }
    CFolderTimesKept(const CFolderTimesKept&) = delete;
    CFolderTimesKept& operator=(const CFolderTimesKept&) = delete;

private:
    struct Kept {
        fs::path folder;
        struct timespec time;
    };
    std::vector<Kept> m_kept;
};

// Directory iteration has no defined order, so sorting by name keeps listings repeatable. A folder
// that can't be opened gives an empty list.
std::vector<fs::directory_entry> SortedEntries(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    return entries;
}

}  // namespace

CVcamCard::CVcamCard(std::string root) : m_root(std::move(root)) {}

void CVcamCard::Format() const {
    fs::create_directories(m_root + "/DCIM/100CANON");
}

// The drive name followed by "\DCIM\100CANON\" becomes m_root + "/DCIM/100CANON"; the drive name
// alone gives m_root. A path on another drive, or with ".." anywhere in it, gives an empty string.
std::string CVcamCard::HostPath(const std::string& canonPath) const {
    std::string drive = kDriveName;
    if (canonPath.compare(0, drive.size(), drive) != 0) return {};
    std::string rest = canonPath.substr(drive.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find("..") != std::string::npos) return {};
    return m_root + rest;
}

// A file with no recorded attributes, such as one copied into the folder by hand, counts as not
// yet downloaded.
uint8_t CVcamCard::AttributesOf(const std::string& canonPath) const {
    auto found = m_attributes.find(canonPath);
    return found == m_attributes.end() ? kAttrNotDownloaded : found->second;
}

// depth is the number of folder levels still to enter. Listing DCIM with depth 1 gives
// ".\100CANON", its files, then ".."; with depth 0 it gives just "100CANON", marked as not
// entered.
void CVcamCard::AppendFolder(const std::string& hostFolder, const std::string& canonFolder,
                             int depth, const CVcamListingFaults& faults,
                             std::vector<uint8_t>& out) const {
    for (const fs::directory_entry& entry : SortedEntries(hostFolder)) {
        std::string name = entry.path().filename().string();
        std::string canonPath = canonFolder + "\\" + name;
        uint32_t time = UnixTime(entry.path());
        // With this fault on, a folder shows the newest time among itself and its direct entries,
        // so a new picture makes its folder look changed too.
        if (entry.is_directory() && faults.m_bFolderTimesMove) {
            for (const fs::directory_entry& inner : SortedEntries(entry.path().string()))
                time = std::max(time, UnixTime(inner.path()));
        }
        if (entry.is_directory()) {
            if (depth <= 0) {
                AppendEntry(out, kAttrDirectoryNotEntered, 0, time, name);
                continue;
            }
            AppendEntry(out, kAttrDirectoryEntered, 0, time, ".\\" + name);
            AppendFolder(entry.path().string(), canonPath, depth - 1, faults, out);
            // Names inside a folder carry no path, so this entry tells the reader to step back up
            // one level.
            AppendEntry(out, kAttrDirectoryEntered, 0, 0, "..");
        } else {
            uint32_t size = canonPath == faults.m_strSizeOf ? faults.m_nListedSize
                                                            : uint32_t(entry.file_size());
            AppendEntry(out, AttributesOf(canonPath), size, time, name);
        }
    }
}

std::optional<std::vector<uint8_t>> CVcamCard::List(const std::string& canonPath, int depth,
                                                    const CVcamListingFaults& faults) const {
    std::string host = HostPath(canonPath);
    if (host.empty() || !fs::is_directory(host)) return std::nullopt;
    // Trailing backslashes are dropped because a doubled separator would make the joined paths
    // miss their keys in m_attributes and the path in faults.
    std::string folder = canonPath;
    while (folder.size() > 2 && folder.back() == '\\') folder.pop_back();
    std::vector<uint8_t> out;
    AppendEntry(out, kAttrDirectoryEntered, 0, 0, folder);
    AppendFolder(host, folder, depth, faults, out);
    AppendEntry(out, 0, 0, 0, "");  // the end of the listing
    return out;
}

// An empty file gives an empty vector; nullopt means a refused path or no regular file there.
std::optional<std::vector<uint8_t>> CVcamCard::Read(const std::string& canonPath) const {
    std::string host = HostPath(canonPath);
    if (host.empty() || !fs::is_regular_file(host)) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool CVcamCard::Delete(const std::string& canonFolder, const std::string& name) {
    std::string host = HostPath(canonFolder + "\\" + name);
    std::error_code error;
    if (host.empty() || !fs::is_regular_file(host)) return false;
    CFolderTimesKept times(host);
    if (!fs::remove(host, error)) return false;
    // Otherwise a later picture of the same name would inherit the deleted one's attributes.
    m_attributes.erase(canonFolder + "\\" + name);
    return true;
}

void CVcamCard::SetAttributes(const std::string& canonPath, uint8_t attributes) {
    m_attributes[canonPath] = attributes;
}

// Reaches every folder below the root, but not the root itself.
void CVcamCard::SetFolderTimes(int64_t time) const {
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root, error))
        if (entry.is_directory()) utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
}

uint64_t CVcamCard::UsedBytes() const {
    uint64_t used = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root, error))
        if (entry.is_regular_file()) used += entry.file_size();
    return used;
}

// Looks for stems like "IMG_0012", which counts as 12: eight characters, an underscore fourth,
// then four digits. "100CANON" fails the underscore test. A card without such names gives 0.
int CVcamCard::HighestNumber() const {
    int highest = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root, error)) {
        std::string stem = entry.path().stem().string();
        if (stem.size() != 8 || stem[3] != '_') continue;
        if (!std::all_of(stem.begin() + 4, stem.end(), [](char c) { return std::isdigit(c); }))
            continue;
        highest = std::max(highest, std::stoi(stem.substr(4)));
    }
    return highest;
}

// With 100 files to a folder, number 99 goes to 100CANON and number 250 to 102CANON. A folderFiles
// below 1 is taken as 1, which avoids dividing by zero.
std::string CVcamCard::PictureFolder(int number, int folderFiles) {
    char name[32];
    std::snprintf(name, sizeof name, "%s\\DCIM\\%03dCANON", kDriveName,
                  100 + number / std::max(folderFiles, 1));
    return name;
}

bool CVcamCard::Write(const std::string& canonPath, const std::vector<uint8_t>& bytes,
                      int64_t time) {
    std::string host = HostPath(canonPath);
    if (host.empty()) return false;
    fs::path folder = fs::path(host).parent_path();
    std::error_code error;
    if (!fs::is_directory(folder)) {
        // A new folder's own time is now; its parent's stays.
        CFolderTimesKept times(folder);
        // Makes one level only, so the parent must already exist, as it does for picture folders
        // after Format. If this fails, opening the file below fails too and Write returns false.
        fs::create_directory(folder, error);
    }
    {
        // Declared before the stream so that it is destroyed after it: the file is created and
        // closed before the folder times go back.
        CFolderTimesKept times(host);
        std::ofstream out(host, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    // Done once the stream is closed, since a late flush would move the file's time again. A time
    // of 0 keeps the moment of writing.
    if (time != 0) {
        const struct timespec times[2] = {{time, 0}, {time, 0}};
        utimensat(AT_FDCWD, host.c_str(), times, 0);
    }
    return true;
}

// Returns the two-byte start marker and the application segments (0xFFE0 to 0xFFEF) directly after
// it. A segment's big-endian length counts its own two bytes but not the marker, hence the extra
// 2: length bytes 0x12 0x34 mean 4660, moving at from 2 to 4664. A length running past the end is
// cut to the data's size.
std::vector<uint8_t> JpegHeaderPart(const std::vector<uint8_t>& jpeg) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] >= 0xE0 &&
           jpeg[at + 1] <= 0xEF)
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    return std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(std::min(at, jpeg.size())));
}

}  // namespace vcam
