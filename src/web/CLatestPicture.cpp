/*
 * Keeps the newest picture and its histogram in memory and reads the file again only when it has
 * changed. Current compares a fresh stat with the copy it holds; Histogram builds on Current and
 * decodes once for each copy. Copies are shared and constant, so a request still using an old one
 * is not disturbed when it is replaced.
 */
#include "web/CLatestPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "web/OpenBeneath.h"
#include "web/PictureBrightness.h"

namespace {

constexpr size_t kMaxPictureBytes = size_t{64} << 20;

bool SameFile(const CLatestCopy& copy, const struct stat& info) {
    // Device and inode reveal a new file moved into place under the same name; size and
    // modification time reveal one rewritten in place.
    return copy.device == info.st_dev && copy.inode == info.st_ino && copy.size == info.st_size &&
           copy.tModified == info.st_mtim.tv_sec &&
           copy.nModifiedNanoseconds == info.st_mtim.tv_nsec;
}

std::shared_ptr<const CLatestCopy> ReadCopy(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer. The regular-file check
    // below then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    auto copy = std::make_shared<CLatestCopy>();
    struct stat info {};
    // Asks the open descriptor, not the path, so the identity belongs to the file being read even
    // if the name has moved to another since the stat in Current.
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ReadWholeFile(fd, kMaxPictureBytes, &copy->bytes);
    close(fd);
    if (!read) return nullptr;
    copy->device = info.st_dev;
    copy->inode = info.st_ino;
    copy->size = info.st_size;
    copy->tModified = info.st_mtim.tv_sec;
    copy->nModifiedNanoseconds = info.st_mtim.tv_nsec;
    return copy;
}

}  // namespace

CLatestPicture::CLatestPicture(std::string strPath) : m_strPath(std::move(strPath)) {}

std::shared_ptr<const CLatestCopy> CLatestPicture::Current() {
    struct stat info {};
    if (stat(m_strPath.c_str(), &info) != 0) return nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pCopy && SameFile(*m_pCopy, info)) return m_pCopy;
    }
    // Read outside the lock: a slow disk holds up only the requests that need
    // the new picture, never the rest.
    std::shared_ptr<const CLatestCopy> copy = ReadCopy(m_strPath);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A failed read returns null to this caller but leaves the earlier copy in place.
    if (copy) m_pCopy = copy;
    return copy;
}

std::shared_ptr<const CHistogram> CLatestPicture::Histogram() {
    const std::shared_ptr<const CLatestCopy> copy = Current();
    if (!copy) return nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Comparing pointers is enough: m_pHistogramOf keeps its copy alive, so a new copy cannot
        // have the same address.
        if (m_pHistogramOf == copy) return m_pHistogram;
    }
    auto histogram = std::make_shared<CHistogram>();
    std::shared_ptr<const CHistogram> result;
    if (PictureHistogram(copy->bytes, histogram.get())) result = histogram;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pHistogramOf = copy;
    // A null result is stored too, so a picture that cannot be decoded is not tried again for the
    // same copy.
    m_pHistogram = result;
    return result;
}
