#include "movie/ReadPictureJpeg.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imaging/RawHeap.h"
#include "platform/CHostFileDescriptor.h"

namespace {

constexpr off_t kLargestPicture = off_t{512} << 20;

bool ReadAll(int fd, std::vector<uint8_t>* bytes, size_t size) {
    bytes->resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes->data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // A file that shrank while it was read is taken as far as it went.
    bytes->resize(done);
    return done > 0 || size == 0;
}

bool IsJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

bool ReadPictureJpeg(const std::string& path, std::vector<uint8_t>* jpeg, std::string* why) {
    // Without blocking, so that a FIFO is refused instead of waited on.
    const platform::CHostFileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *why = "not a regular file";
        return false;
    }
    if (status.st_size > kLargestPicture) {
        *why = "larger than any picture (over 512 MB)";
        return false;
    }
    if (!ReadAll(file.Get(), jpeg, size_t(status.st_size))) {
        *why = std::strerror(errno);
        return false;
    }
    // Anything but a JPEG may be a raw heap; what is neither goes to the
    // decoder, which says what it is not.
    if (IsJpeg(jpeg->data(), jpeg->size())) return true;
    for (const CRawHeapEntry& entry : FindJpegEntries(jpeg->data(), jpeg->size())) {
        if (!IsJpeg(jpeg->data() + entry.position, entry.size)) continue;
        jpeg->erase(jpeg->begin() + ptrdiff_t(entry.position + entry.size), jpeg->end());
        jpeg->erase(jpeg->begin(), jpeg->begin() + ptrdiff_t(entry.position));
        return true;
    }
    const std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    if (strcasecmp(extension.c_str(), ".crw") != 0) return true;
    *why = "a raw file without a JPEG picture (heap entry 0x2007)";
    return false;
}
