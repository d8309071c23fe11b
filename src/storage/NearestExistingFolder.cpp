/*
 * Walks up a path one level at a time until something exists there, whether a folder or a file.
 * For C:\a\b it tries C:\a\b, C:\a and C:, and gives "" if none exists.
 */
#include "storage/NearestExistingFolder.h"

#include "platform/FileSystem.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The folder that holds `path` ("C:\a\b" -> "C:\a", "C:\a" -> "C:\"), or ""
// at the top of a drive.
std::string ParentOf(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return {};
    std::string parent = path.substr(0, last);
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    // An empty result ends the caller's loop; a parent equal to its path would keep it running
    // forever.
    if (parent.empty() || parent == path) return {};
    return WithoutFinalSeparators(parent);
}

}  // namespace

std::string WithoutFinalSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    return path;
}

std::string NearestExistingFolder(const std::string& folder) {
    std::string existing = WithoutFinalSeparators(folder);
    while (!existing.empty() && !platform::PathExists(existing)) existing = ParentOf(existing);
    return existing;
}
