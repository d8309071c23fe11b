/*
 * Worker threads claim picture indexes in order, prepare the pictures outside the lock and store
 * them in m_ready. Take picks each up there by its index, so pictures may finish out of order. One
 * mutex guards the shared counters and map, and one condition variable serves both sides: workers
 * waiting for room and Take waiting for its picture.
 */
#include "movie/CFramePipeline.h"

#include <algorithm>

CFramePipeline::CFramePipeline(std::vector<std::string> paths, uint32_t frameWidth,
                               uint32_t frameHeight, bool countLuma, unsigned workers, size_t ahead)
    : m_paths(std::move(paths)),
      m_nFrameWidth(frameWidth),
      m_nFrameHeight(frameHeight),
      m_bCountLuma(countLuma),
      m_nAhead(std::max<size_t>(ahead, 1)) {
    // Workers beyond the window could not all be busy at once: 8 with an ahead of 3 become 3, and
    // 0 becomes 1.
    workers = std::max(1u, std::min<unsigned>(workers, unsigned(m_nAhead)));
    for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
}

CFramePipeline::~CFramePipeline() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

unsigned CFramePipeline::DefaultWorkers() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores / 3, 1u, 4u);
}

void CFramePipeline::Work() {
    CFrameScaler scaler;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_bStopping || (m_nNext < m_paths.size() && m_nNext < m_nTaken + m_nAhead);
        });
        if (m_bStopping) return;
        const size_t index = m_nNext++;
        lock.unlock();
        CPreparedFrame prepared =
            PrepareFrame(m_paths[index], m_nFrameWidth, m_nFrameHeight, m_bCountLuma, scaler);
        lock.lock();
        m_ready.emplace(index, std::move(prepared));
        m_changed.notify_all();
    }
}

CPreparedFrame CFramePipeline::Take(size_t index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this, index] { return m_ready.count(index) != 0; });
    CPreparedFrame prepared = std::move(m_ready.at(index));
    m_ready.erase(index);
    // This moves the window on: with an ahead of 4, taking picture 2 lets the workers go up to
    // picture 6.
    m_nTaken = std::max(m_nTaken, index + 1);
    lock.unlock();
    m_changed.notify_all();
    return prepared;
}
