/*
 * Builds the temporary and partial names of a picture and takes them apart again. Both kinds only
 * add an ending to the picture name, so cutting the ending gives the name back. TemporaryMarkAt is
 * the one judge of what counts as a temporary; PictureNameOf and TemporaryOwner both rely on it
 * and so agree about each entry.
 */
#include "storage/PictureFileNames.h"

#include <atomic>
#include <cctype>

#include "platform/FileSystem.h"

namespace {

constexpr const char* kTemporaryMark = ".tmp-";
constexpr const char* kPartialSuffix = ".partial";

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Where the temporary mark of a well-formed temporary name stands, or npos.
// The mark is followed by "<process id>-<n>", both decimal.
size_t TemporaryMarkAt(const std::string& name) {
    // The last mark counts, and one at position 0 is refused since no picture name would be left
    // before it.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return std::string::npos;
    const std::string tail = name.substr(mark + std::char_traits<char>::length(kTemporaryMark));
    // The first dash must split the tail into two runs of digits: "812-3" passes, "812", "-3" and
    // "812-3-4" do not. At most nine digits may stand before the dash, so the number fits even a
    // 32-bit long and std::stol in TemporaryOwner cannot overflow.
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || !AllDigits(tail.substr(0, dash)) ||
        !AllDigits(tail.substr(dash + 1)) || dash > 9)
        return std::string::npos;
    return mark;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t backslash = path.rfind('\\');
    return backslash == std::string::npos ? std::string() : path.substr(0, backslash + 1);
}

std::string TemporaryPictureName(const std::string& pictureName) {
    // Shared by all threads of the process, so no two calls get the same number; the process id
    // keeps running processes apart.
    static std::atomic<unsigned long> counter{0};
    return pictureName + kTemporaryMark + std::to_string(platform::CurrentProcessId()) + "-" +
           std::to_string(++counter);
}

std::string PartialPictureName(const std::string& pictureName) {
    return pictureName + kPartialSuffix;
}

std::string PictureNameOf(const std::string& entryName) {
    const size_t mark = TemporaryMarkAt(entryName);
    if (mark != std::string::npos) return entryName.substr(0, mark);
    if (EndsWith(entryName, kPartialSuffix))
        return entryName.substr(0,
                                entryName.size() - std::char_traits<char>::length(kPartialSuffix));
    return entryName;
}

long TemporaryOwner(const std::string& entryName) {
    const size_t mark = TemporaryMarkAt(entryName);
    if (mark == std::string::npos) return 0;
    // For "IMG_0042.jpg.tmp-812-3" the mark is at 12, the id starts at 17 and the next dash is at
    // 20, which gives 812. The search starts after the mark because the mark itself ends in a
    // dash.
    const size_t start = mark + std::char_traits<char>::length(kTemporaryMark);
    return std::stol(entryName.substr(start, entryName.find('-', start) - start));
}
