/*
 * Matches file names against '*' and '?' patterns without regard to case, and lists the entries of
 * a folder that match. ListMatching reports through the last error as well as its result, since an
 * empty list alone does not tell a missing folder from one without matches.
 */
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/FileSystem.h"

namespace platform {

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

// Greedy match that backtracks to the last '*' only: linear in practice and
// never recursive, whatever the pattern.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // The last '*' takes one more character and the match restarts behind it. "*ab" on
            // "aab" fails at the second 'a', restarts there and succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const std::string host = ToHostPath(folder);
    if (host.empty()) return names;
    DIR* dir = opendir(host.c_str());
    if (dir == nullptr) {
        SetLastError(errno == ENOENT ? kErrorPathNotFound : ErrorFromErrno(errno));
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (WildcardMatch(pattern, name)) names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    SetLastError(names.empty() ? kErrorFileNotFound : kErrorSuccess);
    return names;
}

}  // namespace platform
