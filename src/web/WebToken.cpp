/*
 * Keeps one hex token in a private file and checks what callers present against it.
 * LoadOrCreateWebToken opens the file and has ReadToken judge it, or goes to CreateToken when
 * there is none; either way the token is set only on success and the error text only on failure.
 * TokensEqual and BearerToken touch no file.
 */
#include "web/WebToken.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kTokenBytes = 32;
// A lower limit than the 64 digits CreateToken writes, so a shorter token put in the file by hand
// is accepted too.
constexpr size_t kMinimumHexDigits = 32;  // 128 bits

bool RandomBytes(unsigned char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        // May give fewer bytes than asked or be interrupted by a signal, hence the loop.
        const ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

std::string Hex(const unsigned char* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // High half first: 0xa7 becomes "a7".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

bool IsToken(const std::string& text) {
    if (text.size() < kMinimumHexDigits || text.size() > 256) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& path, const std::string& why) {
    *error = path + ": " + why;
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

bool CreateToken(const std::string& path, std::string* token, std::string* error) {
    unsigned char bytes[kTokenBytes];
    if (!RandomBytes(bytes, sizeof bytes))
        return Fail(error, path, "no random bytes for the token: " + std::string(strerror(errno)));
    // O_EXCL makes the open fail if anything already has this name, a symbolic link included, so
    // an existing token is never overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(error, path, "cannot create the token file: " + std::string(strerror(errno)));
    const std::string text = Hex(bytes, sizeof bytes);
    // The umask can take bits away from the mode given to open, so fchmod sets it exactly. The
    // chain stops at the first failure, which leaves that step's errno for the message.
    const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text + "\n") && fsync(fd) == 0;
    // Saved now, because close and unlink may change errno.
    const int saved = errno;
    close(fd);
    if (!written) {
        // A partly written file would be refused by every later start, so it is removed.
        unlink(path.c_str());
        return Fail(error, path, "cannot write the token file: " + std::string(strerror(saved)));
    }
    *token = text;
    return true;
}

bool ReadToken(int fd, const std::string& path, std::string* token, std::string* error) {
    // Asks about the open descriptor, not the path, so the file checked is the one read below even
    // if the name is replaced meanwhile.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Fail(error, path, "the token file is not a regular file");
    if (info.st_uid != geteuid())
        return Fail(error, path, "the token file belongs to another user");
    // Any group or other bit refuses the file: 0640 & 077 leaves 040.
    if ((info.st_mode & 077) != 0)
        return Fail(error, path, "the token file may be read by others (chmod 600 it)");
    // Room for the longest token, 256 digits, and some trailing white space; 300 digits would fill
    // it and fail IsToken.
    char buffer[300];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    std::string text(buffer, got > 0 ? size_t(got) : 0);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (!IsToken(text)) return Fail(error, path, "the token file holds no token");
    *token = text;
    return true;
}

}  // namespace

bool LoadOrCreateWebToken(const std::string& path, std::string* token, std::string* error) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, which ReadToken then refuses as not
    // regular.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return CreateToken(path, token, error);
    if (fd < 0)
        return Fail(error, path, "cannot open the token file: " + std::string(strerror(errno)));
    const bool read = ReadToken(fd, path, token, error);
    close(fd);
    return read;
}

bool TokensEqual(const std::string& given, const std::string& expected) {
    // Unequal lengths set a bit that nothing below can clear, so a given text that merely starts
    // with the token still fails.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        // A short text is padded with zeros so that the loop runs the full length of the expected
        // token.
        const char g = i < given.size() ? given[i] : 0;
        difference |= static_cast<unsigned char>(g ^ expected[i]);
    }
    // An empty expected token matches nothing, not even an empty given one.
    return !expected.empty() && difference == 0;
}

std::string BearerToken(const std::string& authorization) {
    static const std::string kScheme = "Bearer ";
    // The scheme with nothing after it counts as no token. Its letters match in either case; the
    // token is returned as it stands.
    if (authorization.size() <= kScheme.size()) return {};
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i])))
            return {};
    return authorization.substr(kScheme.size());
}
