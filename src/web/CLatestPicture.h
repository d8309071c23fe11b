// The published latest picture, read once per version: the station replaces
// the file atomically (a new file renamed over the old), so a change of its
// identity means a new picture, and every request in between is served
// from the copy in memory.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "imaging/CHistogram.h"

struct CLatestCopy {
    std::string bytes;
    std::time_t tModified = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long nModifiedNanoseconds = 0;
};

class CLatestPicture {
public:
    explicit CLatestPicture(std::string strPath);

    // The picture as it is now; null when there is none (or it cannot be read).
    std::shared_ptr<const CLatestCopy> Current();
    // Its histogram, as the program computes it; null when it does not decode.
    std::shared_ptr<const CHistogram> Histogram();

private:
    const std::string m_strPath;
    std::mutex m_mutex;
    std::shared_ptr<const CLatestCopy> m_pCopy;
    std::shared_ptr<const CLatestCopy> m_pHistogramOf;  // the copy m_pHistogram was made from
    std::shared_ptr<const CHistogram> m_pHistogram;
};
