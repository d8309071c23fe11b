/*
 * Runs jobs on a fixed set of threads and holds back the caller of enqueue while too many are in
 * hand. One mutex guards the queue, the count and the shutdown flag; m_cvJob wakes workers and
 * m_cvRoom wakes waiting callers.
 */
#include "web/CBoundedTaskQueue.h"

#include <sys/resource.h>
#include <unistd.h>

// The limit is at least the number of threads, so each can have a job: 4 threads with a limit of 2
// give 4.
CBoundedTaskQueue::CBoundedTaskQueue(size_t nThreads, size_t nMaxInHand)
    : m_nMaxInHand(nMaxInHand < nThreads ? nThreads : nMaxInHand) {
    for (size_t i = 0; i < nThreads; ++i) m_threads.emplace_back([this] { Work(); });
}

CBoundedTaskQueue::~CBoundedTaskQueue() {
    shutdown();
}

void CBoundedTaskQueue::enqueue(std::function<void()> fn) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Jobs being served count too: with 2 threads and a limit of 5, at most 3 wait in the queue.
    m_cvRoom.wait(lock, [this] { return m_bShutdown || m_nInHand < m_nMaxInHand; });
    ++m_nInHand;
    m_queueJobs.push_back(std::move(fn));
    m_cvJob.notify_one();
}

void CBoundedTaskQueue::shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Makes a second call harmless, such as the destructor's after an explicit shutdown.
        if (m_bShutdown && m_threads.empty()) return;
        m_bShutdown = true;
    }
    m_cvJob.notify_all();
    m_cvRoom.notify_all();
    // Joined without the lock, which the workers need to finish.
    for (std::thread& thread : m_threads) thread.join();
    m_threads.clear();
}

void CBoundedTaskQueue::Work() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvJob.wait(lock, [this] { return m_bShutdown || !m_queueJobs.empty(); });
        // Jobs still queued at shutdown are served: each one closes its
        // connection, so none is left open.
        if (m_queueJobs.empty()) return;
        std::function<void()> job = std::move(m_queueJobs.front());
        m_queueJobs.pop_front();
        lock.unlock();
        job();
        // Destroys what the job captured before its place is given away, and outside the lock.
        job = nullptr;
        lock.lock();
        --m_nInHand;
        m_cvRoom.notify_one();
    }
}
