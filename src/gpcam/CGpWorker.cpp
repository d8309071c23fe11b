/*
 * Runs queued closures one at a time on a single thread and turns to the idle work when the queue
 * stays empty for an interval. Call adds a shared state through which progress and the result
 * travel back to the waiting caller, while Queue just appends. Stop closes the queue, lets the
 * thread drain it and then ends the thread.
 */
#include "gpcam/CGpWorker.h"

#include <memory>

#include "gpcam/CGpCLocale.h"

namespace gpcam {

namespace {

// What a waiting caller and the worker share for one call.
struct CallState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> progress;
    bool bDone = false;
    int result = 0;
};

// An exception leaving the thread's function would end the process, so here it becomes
// kStoppedResult, the same value a refused call gets.
int RunGuarded(const CGpWorker::Work& work, const CGpWorker::ProgressFn& report) {
    try {
        return work(report);
    } catch (...) {
        return CGpWorker::kStoppedResult;
    }
}

}  // namespace

CGpWorker::CGpWorker(std::function<void()> idle, std::chrono::milliseconds idleInterval)
    : m_idle(std::move(idle)), m_idleInterval(idleInterval), m_thread([this] { Run(); }) {}

CGpWorker::~CGpWorker() {
    Stop();
}

void CGpWorker::Run() {
    CGpCLocale cLocale;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_queued.wait_for(lock, m_idleInterval, [this] { return !m_queue.empty() || m_bStopping; });
        if (!m_queue.empty()) {
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
            // Going round again before looking at m_bStopping drains the queue first, so work
            // queued before Stop still runs.
            continue;
        }
        if (m_bStopping) break;
        if (m_idle) {
            lock.unlock();
            m_idle();
            lock.lock();
        }
    }
}

int CGpWorker::Call(const Work& work, const std::function<void(int)>& onProgress) {
    if (IsWorkerThread())
        return RunGuarded(work, [&onProgress](int percent) {
            if (onProgress) onProgress(percent);
        });
    auto state = std::make_shared<CallState>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopping) return kStoppedResult;
        // The work is captured by reference because Call does not return before bDone is set; the
        // state is shared because the worker still notifies and unlocks it after that.
        m_queue.push_back([state, &work] {
            auto report = [state](int percent) {
                std::lock_guard<std::mutex> guard(state->mutex);
                state->progress.push_back(percent);
                state->changed.notify_all();
            };
            int result = RunGuarded(work, report);
            std::lock_guard<std::mutex> guard(state->mutex);
            state->result = result;
            state->bDone = true;
            state->changed.notify_all();
        });
    }
    m_queued.notify_all();

    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->bDone || !state->progress.empty(); });
        while (!state->progress.empty()) {
            int percent = state->progress.front();
            state->progress.pop_front();
            // Unlocked so that the worker can report further percentages while the callback runs.
            lock.unlock();
            if (onProgress) onProgress(percent);
            lock.lock();
        }
        // Looked at only once the progress queue is empty, so reports made before the result are
        // delivered first.
        if (state->bDone) return state->result;
    }
}

void CGpWorker::Queue(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopping) return;
        m_queue.push_back(std::move(work));
    }
    m_queued.notify_all();
}

void CGpWorker::Stop(std::function<void()> last) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopped) return;
        // Queued under the same lock that sets m_bStopping, so nothing can get in behind it.
        if (last) m_queue.push_back(std::move(last));
        m_bStopping = true;
        m_bStopped = true;
    }
    m_queued.notify_all();
    if (m_thread.joinable()) {
        if (IsWorkerThread())
            m_thread.detach();
        else
            m_thread.join();
    }
}

}  // namespace gpcam
