/*
 * Keeps posted functions in a queue and runs them on the thread that pumps. Post adds at the back
 * under m_mutex and wakes the waiters; the pump methods take from the front through RunOne, which
 * gives up the lock while a function runs.
 */
#include "psdk/psCQueuedWindowHandle.h"

void psCQueuedWindowHandle::Post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_posted.notify_all();
}

// Returns with `lock` held again. The function leaves the queue before it runs, so one that throws
// is not run twice.
bool psCQueuedWindowHandle::RunOne(std::unique_lock<std::mutex>& lock) {
    if (m_queue.empty()) return false;
    std::function<void()> fn = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    fn();  // outside the lock: the work may post more work
    lock.lock();
    return true;
}

int psCQueuedWindowHandle::Pump() {
    std::unique_lock<std::mutex> lock(m_mutex);
    int count = 0;
    while (RunOne(lock)) ++count;
    return count;
}

// Nothing run for `timeout` is the same as a silence of that length, waited
// for in one slice.
bool psCQueuedWindowHandle::PumpUntil(const std::function<bool()>& done,
                                      std::chrono::milliseconds timeout) {
    return PumpUntilSilent(done, timeout, timeout);
}

bool psCQueuedWindowHandle::PumpUntilSilent(const std::function<bool()>& done,
                                            std::chrono::milliseconds silence,
                                            std::chrono::milliseconds slice, const SteadyNow& now) {
    std::chrono::steady_clock::time_point lastLife = now();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        while (RunOne(lock)) {
            // Unlocked so that `done` may itself call Post or Empty, which take the same mutex.
            lock.unlock();
            // Read after the function returns, so its own running time does not count as silence.
            lastLife = now();
            bool finished = done();
            lock.lock();
            if (finished) return true;
        }
        lock.unlock();
        if (done()) return true;
        if (now() - lastLife > silence) return false;
        lock.lock();
        // The predicate catches work posted since the unlock above, whose notification nobody was
        // waiting for.
        m_posted.wait_for(lock, slice, [this] { return !m_queue.empty(); });
    }
}

bool psCQueuedWindowHandle::Empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty();
}
