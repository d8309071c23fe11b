/*
 * Both directions get the path from the drive table and then adjust only its text: the home folder
 * is swapped for "~" or back, and a final separator is carried over. Input that cannot be
 * translated comes back as text, not as an error.
 */
#include "platform/UserPath.h"

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "~" for the home folder itself, "~/rest" for a path inside it.
std::string WithTilde(const std::string& host) {
    std::string home = HomeFolder();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.size() <= 1) return host;  // no home, or home is /: nothing shorter
    if (host == home) return "~";
    // The slash test keeps neighbours out: with home /home/u, "/home/u/x" gives "~/x" while
    // "/home/u2/x" stays whole.
    if (host.compare(0, home.size(), home) == 0 && host.size() > home.size() &&
        host[home.size()] == '/')
        return "~" + host.substr(home.size());
    return host;
}

}  // namespace

std::string ToUserPath(const std::string& drivePath) {
    const uint32_t savedError = GetLastError();
    std::string host = ToHostPath(drivePath);
    // Puts back the error read before the lookup, so making display text leaves the caller's
    // pending error as it was.
    SetLastError(savedError);
    if (host.empty()) return drivePath;
    if (EndsWithSeparator(drivePath) && host.back() != '/') host += '/';
    return WithTilde(host);
}

std::string FromUserPath(const std::string& typed) {
    const std::string text = Trimmed(typed);
    std::string host;
    if (text == "~" || text.compare(0, 2, "~/") == 0) {
        const std::string home = HomeFolder();
        if (home.empty()) return text;
        // Only the "~" is cut: "~/a" with home /home/u gives "/home/u/a".
        host = home + text.substr(1);
    } else if (!text.empty() && text[0] == '/' && (text.size() < 2 || text[1] != '/')) {
        host = text;
    } else {
        return text;
    }
    // A final slash typed after a name keeps the path reading as a folder.
    std::string path = FromHostPath(host);
    if (text.size() > 1 && text.back() == '/' && !EndsWithSeparator(path)) path += '\\';
    return path;
}

}  // namespace platform
