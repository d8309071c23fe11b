#include "platform/StillImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"

namespace platform {

namespace {

constexpr const char* kMarkerKey = "X-ShotLinker-Registration=";
// A registration file is a few hundred bytes; anything far larger is not ours.
constexpr std::streamsize kMaxEntrySize = 64 * 1024;

long HResultFromErrno(int err) {
    return HResultFromWin32(ErrorFromErrno(err));
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Desktop entries are UTF-8; a path in another encoding cannot be written.
bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// A value of type string: backslashes doubled, a leading space kept as \s
// (key files drop leading white space). False for text with control
// characters or that is not UTF-8.
bool EscapeStringValue(const std::string& text, std::string* escaped) {
    if (!IsValidUtf8(text)) return false;
    escaped->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsControl(static_cast<unsigned char>(c))) return false;
        if (c == '\\') {
            *escaped += "\\\\";
        } else if (c == ' ' && i == 0) {
            *escaped += "\\s";
        } else {
            *escaped += c;
        }
    }
    return true;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Creates every missing level of `folder`, private to the user as the XDG
// rules ask for the data folder.
int MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        struct stat info;
        if (stat(level.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return ENOTDIR;
        } else if (errno != ENOENT) {
            return errno;
        } else if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) return 0;
    }
}

int WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

// Writes a new version beside the file and renames it over, so a full disk
// or a crash leaves the old registration or the new one, never half a file.
int ReplaceFile(const std::string& path, const std::string& data) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return errno;
    int err = WriteAll(fd, data);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (err == 0 && fchmod(fd, 0644) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) unlink(temp.c_str());
    return err;
}

bool PathExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// True when the entry at `path` is a registration this service wrote for
// `escapedName`; files of other programs are never replaced or removed.
bool IsOurRegistration(const std::string& path, const std::string& escapedName) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string text(static_cast<size_t>(kMaxEntrySize), '\0');
    file.read(text.data(), kMaxEntrySize);
    text.resize(static_cast<size_t>(file.gcount()));
    std::istringstream lines(text);
    const std::string key = kMarkerKey;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, key.size(), key) == 0 &&
            EqualIgnoringAsciiCase(line.substr(key.size()), escapedName)) {
            return true;
        }
    }
    return false;
}

std::string DesktopEntry(const std::string& escapedName, const std::string& exec) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=" +
           escapedName +
           "\n"
           "Comment=Offered when a digital camera is attached\n"
           "Exec=" +
           exec +
           "\n"
           "MimeType=x-content/image-dcf;\n"
           "NoDisplay=true\n"
           "Terminal=false\n" +
           kMarkerKey + escapedName + "\n";
}

class CDesktopEntryStillImage : public IStillImage {
public:
    explicit CDesktopEntryStillImage(std::string folder) : m_strFolder(std::move(folder)) {}

    long RegisterLaunchApplication(const std::string& name,
                                   const std::string& commandLine) override {
        std::string escapedName, exec;
        const std::string fileName = LaunchApplicationFileName(name);
        if (fileName.empty() || !EscapeStringValue(name, &escapedName) ||
            !DesktopExecForPath(commandLine, &exec)) {
            return kStiInvalidArgument;
        }
        const std::string path = m_strFolder + "/" + fileName;
        if (PathExists(path) && !IsOurRegistration(path, escapedName)) {
            return HResultFromWin32(kErrorAlreadyExists);
        }
        const int err = ReplaceFile(path, DesktopEntry(escapedName, exec));
        return err == 0 ? 0 : HResultFromErrno(err);
    }

    long UnregisterLaunchApplication(const std::string& name) override {
        std::string escapedName;
        const std::string fileName = LaunchApplicationFileName(name);
        if (fileName.empty() || !EscapeStringValue(name, &escapedName)) {
            return kStiInvalidArgument;
        }
        const std::string path = m_strFolder + "/" + fileName;
        if (!IsOurRegistration(path, escapedName)) {
            return HResultFromWin32(kErrorFileNotFound);
        }
        return unlink(path.c_str()) == 0 ? 0 : HResultFromErrno(errno);
    }

private:
    std::string m_strFolder;
};

}  // namespace

long HResultFromWin32(uint32_t win32Error) {
    if (win32Error == 0) return 0;
    return static_cast<long>(static_cast<int32_t>(0x80070000u | (win32Error & 0xFFFFu)));
}

std::string LaunchApplicationFolder() {
    std::string base = EnvironmentValue("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (base.empty() || base[0] != '/') {
        const std::string home = EnvironmentValue("HOME");
        if (home.empty() || home[0] != '/') return {};
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/applications";
}

std::string LaunchApplicationFileName(const std::string& name) {
    std::string stem;
    bool dash = false;
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            stem += c;
            dash = false;
        } else if (c >= 'A' && c <= 'Z') {
            stem += static_cast<char>(c - 'A' + 'a');
            dash = false;
        } else if (!stem.empty() && !dash) {
            stem += '-';
            dash = true;
        }
    }
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
    return stem.empty() ? std::string() : stem + ".desktop";
}

bool DesktopExecForPath(const std::string& path, std::string* exec) {
    if (path.empty() || !IsValidUtf8(path)) return false;
    // The quoting rules: the whole path in double quotes, with the double
    // quote, backquote, dollar and backslash escaped by a backslash, and %
    // doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : path) {
        if (IsControl(static_cast<unsigned char>(c))) return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    // Exec is a string value, whose own escaping is undone before the
    // quoting: every backslash is written twice.
    exec->clear();
    for (char c : quoted) {
        *exec += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return true;
}

long StiCreateInstance(std::unique_ptr<IStillImage>* service) {
    service->reset();
    const std::string folder = LaunchApplicationFolder();
    if (folder.empty()) return HResultFromWin32(kErrorPathNotFound);
    if (const int err = MakeFolders(folder); err != 0) return HResultFromErrno(err);
    *service = std::make_unique<CDesktopEntryStillImage>(folder);
    return 0;
}

}  // namespace platform
