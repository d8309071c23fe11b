#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Characters Windows refuses in a name (the drive's colon is taken off first).
bool IsInvalidNameChar(char c) {
    // The cast keeps bytes above 127, as in UTF-8 names, from counting as negative and so as
    // control characters.
    return std::strchr("<>:\"|?*", c) != nullptr || static_cast<unsigned char>(c) < 32;
}

// Looks only at the colon; ToHostPath checks that a letter precedes it.
bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':';
}

// The path's elements with "." dropped and ".." taking off the one before;
// ".." at the root stays at the root, as Windows resolves it.
std::vector<std::string> NormalisedElements(const std::string& rest) {
    std::vector<std::string> elements;
    size_t start = 0;
    // `start` may equal the size, where substr gives an empty element that is dropped. "\a\..\b"
    // yields "", "a", ".." and "b", leaving just "b".
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::string element = rest.substr(start, end - start);
        if (element == "..") {
            if (!elements.empty()) elements.pop_back();
        } else if (!element.empty() && element != ".") {
            elements.push_back(element);
        }
        start = end + 1;
    }
    return elements;
}

}  // namespace

std::string ToHostPath(const std::string& path) {
    if (path.empty()) {
        SetLastError(kErrorPathNotFound);
        return {};
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        SetLastError(kErrorBadNetPath);
        return {};
    }
    char letter = 'C';
    size_t restStart = 0;
    if (HasDrive(path)) {
        if (!std::isalpha(static_cast<unsigned char>(path[0]))) {
            SetLastError(kErrorInvalidName);
            return {};
        }
        letter = path[0];
        restStart = 2;
    }
    // Whatever follows the colon counts from the drive's folder, so "C:Images" and "C:\Images"
    // give the same host path.
    const std::string rest = path.substr(restStart);
    for (char c : rest) {
        if (IsInvalidNameChar(c)) {
            SetLastError(kErrorInvalidName);
            return {};
        }
    }
    std::string host = Drives().HostFolder(letter);
    if (host.empty()) {
        SetLastError(kErrorInvalidDrive);
        return {};
    }
    for (const std::string& element : NormalisedElements(rest)) {
        // Drive folders carry no final slash except "/" itself; the test keeps "Z:\etc" from
        // becoming "//etc".
        if (host.back() != '/') host += '/';
        host += element;
    }
    return host;
}

std::string FromHostPath(const std::string& hostPath) {
    const std::string absolute =
        std::filesystem::absolute(std::filesystem::path(hostPath)).lexically_normal().string();
    // The longest drive folder that holds the path wins; "/" (Z:) holds all.
    char bestLetter = 0;
    size_t bestLength = 0;
    for (const auto& [letter, folder] : Drives().Drives()) {
        // The root counts as length 0 so that `rest` keeps its leading slash: "/etc" becomes
        // "Z:\etc".
        const size_t length = folder == "/" ? 0 : folder.size();
        // The slash after the prefix matters: "/home/u" holds "/home/u/a" but not "/home/u2".
        const bool holds = length == 0 || absolute == folder ||
                           (absolute.compare(0, length, folder) == 0 && absolute.size() > length &&
                            absolute[length] == '/');
        // On equal lengths the first letter in map order stays, so the result is stable.
        if (holds && (bestLetter == 0 || length > bestLength)) {
            bestLetter = letter;
            bestLength = length;
        }
    }
    if (bestLetter == 0) return {};
    std::string rest = absolute.substr(bestLength);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string result = std::string(1, bestLetter) + ":";
    // The drive's folder itself leaves `rest` empty and becomes "C:\" rather than a bare "C:".
    if (rest.empty() || rest[0] != '/') result += '\\';
    for (char c : rest) result += c == '/' ? '\\' : c;
    return result;
}

CPathParts SplitPath(const std::string& path) {
    CPathParts parts;
    size_t start = 0;
    if (HasDrive(path)) {
        parts.strDrive = path.substr(0, 2);
        start = 2;
    }
    size_t nameStart = start;
    for (size_t i = start; i < path.size(); ++i)
        if (IsSeparator(path[i])) nameStart = i + 1;
    parts.strDir = path.substr(start, nameStart - start);
    const std::string fileName = path.substr(nameStart);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        parts.strName = fileName;
    } else {
        parts.strName = fileName.substr(0, dot);
        parts.strExt = fileName.substr(dot);
    }
    return parts;
}

}  // namespace platform
