/*
 * Looks a thumbnail up under the lock, makes it without the lock when absent, and stores it with
 * its place in the eviction order.
 */
#include "web/CThumbnailCache.h"

#include <unistd.h>

#include "web/OpenBeneath.h"
#include "web/PictureThumbnail.h"

namespace {
constexpr size_t kMaxPictureBytes = size_t{64} << 20;
}

std::shared_ptr<const std::string> CThumbnailCache::Get(const std::string& relative) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept = m_mapKept.find(relative);
        if (kept != m_mapKept.end()) return kept->second;
    }
    // Made outside the lock: other requests are not held up by a decode.
    const int fd = OpenBeneath(m_strFolder, relative);
    if (fd < 0) return nullptr;
    std::string bytes;
    const bool read = ReadWholeFile(fd, kMaxPictureBytes, &bytes);
    close(fd);
    auto thumbnail = std::make_shared<std::string>();
    if (!read || !MakeThumbnail(bytes, thumbnail.get())) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two threads may have made the same thumbnail; emplace keeps the first, and only that one
    // queues its name, so map and queue hold the same names.
    if (m_mapKept.emplace(relative, thumbnail).second) m_queueOrder.push_back(relative);
    while (m_queueOrder.size() > kMaxKept) {
        m_mapKept.erase(m_queueOrder.front());
        m_queueOrder.pop_front();
    }
    // A name just added is last in the queue, so the loop above cannot have dropped it.
    return m_mapKept[relative];
}
