/*
 * Opens a file by walking its relative path one directory at a time, each step relative to the
 * descriptor of the step before, so that O_NOFOLLOW applies to every part below the root and not
 * just to the last. A second function reads an open descriptor into memory under a size limit.
 */
#include "web/OpenBeneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Keeps empty parts so that BadPart can refuse them: "a//b" gives "a", "", "b", and "" gives one
// empty part, so the result is never empty.
std::vector<std::string> SplitParts(const std::string& relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const size_t end = slash == std::string::npos ? relative.size() : slash;
        parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool BadPart(const std::string& part) {
    return part.empty() || part == "." || part == "..";
}

}  // namespace

int OpenBeneath(const std::string& root, const std::string& relative) {
    const std::vector<std::string> parts = SplitParts(relative);
    for (const std::string& part : parts)
        if (BadPart(part)) return -1;
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        const int next =
            openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = next;
    }
    if (dir < 0) return -1;
    // O_NONBLOCK: a FIFO planted under a picture's name must not hang the thread.
    const int fd =
        openat(dir, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    close(dir);
    // The type is checked on the open descriptor, so a later rename cannot change the answer.
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadWholeFile(int fd, size_t limit, std::string* content) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size < 0 || size_t(info.st_size) > limit) return false;
    content->clear();
    content->reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) return true;
        // Checked again while reading, since the file may have grown after fstat.
        if (content->size() + size_t(got) > limit) return false;
        content->append(buffer, size_t(got));
    }
}
