/*
 * Answers brightness requests from a map and leaves the work to one background thread. Lookup
 * queues an unknown picture; Run takes it off the queue, computes without the lock and stores the
 * result for a later Lookup. The mutex guards the map, the queue, the pending set and both flags.
 */
#include "web/CBrightnessCache.h"

#include <sys/resource.h>
#include <unistd.h>

#include "web/OpenBeneath.h"
#include "web/PictureBrightness.h"

namespace {
constexpr size_t kMaxPictureBytes = size_t{64} << 20;
}

// The thread member is declared last, so the mutex, conditions and containers exist before Run
// uses them.
CBrightnessCache::CBrightnessCache(std::string strFolder)
    : m_strFolder(std::move(strFolder)), m_thread([this] { Run(); }) {}

CBrightnessCache::~CBrightnessCache() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_cvWork.notify_all();
    m_thread.join();
}

std::optional<double> CBrightnessCache::Lookup(const std::string& relative) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = m_mapKnown.find(relative);
    // The stored value may itself be empty: a picture that failed is remembered and not tried
    // again while its entry lasts.
    if (known != m_mapKnown.end()) return known->second;
    // The pending set also holds the picture being computed, so asking again does not queue it
    // twice. When the set is full nothing is queued, and a later request tries again.
    if (m_setPending.size() < kMaxQueued && m_setPending.insert(relative).second) {
        m_queuePending.push_back(relative);
        m_cvWork.notify_one();
    }
    return std::nullopt;
}

void CBrightnessCache::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The queue is already empty while its last picture is being computed, hence the second
    // condition.
    m_cvIdle.wait(lock, [this] { return m_queuePending.empty() && !m_bWorking; });
}

void CBrightnessCache::Run() {
    // The lowest priority for this thread alone: decoding pictures is never
    // worth a late shot.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStopping || !m_queuePending.empty(); });
        // Stopping drops what is still queued; only a picture already begun is finished.
        if (m_bStopping) return;
        const std::string relative = m_queuePending.front();
        m_queuePending.pop_front();
        m_bWorking = true;
        lock.unlock();
        const std::optional<double> brightness = Compute(relative);
        lock.lock();
        m_bWorking = false;
        m_setPending.erase(relative);
        // A full map is emptied as a whole, and its pictures are computed again when asked for.
        if (m_mapKnown.size() >= kMaxKnown) m_mapKnown.clear();
        m_mapKnown[relative] = brightness;
        if (m_queuePending.empty()) m_cvIdle.notify_all();
    }
}

std::optional<double> CBrightnessCache::Compute(const std::string& relative) const {
    const int fd = OpenBeneath(m_strFolder, relative);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    const bool read = ReadWholeFile(fd, kMaxPictureBytes, &bytes);
    close(fd);
    CHistogram histogram;
    if (!read || !PictureHistogram(bytes, &histogram)) return std::nullopt;
    return MeanBrightness(histogram);
}
