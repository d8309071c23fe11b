// The one thread that talks to a libgphoto2 camera. A Camera object must
// never see two threads at once, and the canon library keeps the camera in
// remote-capture mode across calls, so every camera call runs here, one at
// a time, in the order queued. Callers wait for their call; progress the
// call reports reaches the caller on the caller's own thread while it
// waits. With nothing queued the thread runs its idle work (polling the
// camera for events) every interval. The thread runs in the "C" locale.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace gpcam {

class CGpWorker {
public:
    using ProgressFn = std::function<void(int percent)>;
    using Work = std::function<int(const ProgressFn& report)>;

    CGpWorker(std::function<void()> idle, std::chrono::milliseconds idleInterval);
    // Stops the thread after the work already queued.
    ~CGpWorker();
    CGpWorker(const CGpWorker&) = delete;
    CGpWorker& operator=(const CGpWorker&) = delete;

    // Runs `work` on the thread and returns its result. `onProgress` runs on
    // the calling thread for each percentage `work` reports. Called on the
    // worker thread itself (from queued work) it runs `work` at once.
    int Call(const Work& work, const std::function<void(int)>& onProgress = {});
    // Queues `work` without waiting for it.
    void Queue(std::function<void()> work);
    // Runs `last` after everything queued, then ends the thread and waits
    // for it. Later calls return kStoppedResult without running.
    void Stop(std::function<void()> last = {});

    bool IsWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    static constexpr int kStoppedResult = -1;

private:
    void Run();

    std::function<void()> m_idle;
    std::chrono::milliseconds m_idleInterval;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_queue;
    bool m_bStopping = false;
    bool m_bStopped = false;
    std::thread m_thread;
};

}  // namespace gpcam
