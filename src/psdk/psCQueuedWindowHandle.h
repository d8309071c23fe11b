// A window handle whose posted work waits in a queue until the owning thread
// pumps it. The command-line front end and the tests own their "window
// thread" this way; the Qt program posts to its event loop instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "psdkinc/psTypes.h"

class psCQueuedWindowHandle : public psWindowHandle {
public:
    void Post(std::function<void()> fn) override;

    // Runs everything queued now and everything it queues in turn, without
    // waiting. Returns the number of functions run.
    int Pump();
    // Runs queued work until `done` returns true or `timeout` passes with
    // nothing to run. Returns `done()`. The default suits waiting on a
    // camera that will answer: a simulated one drawing a large picture on a
    // busy machine under the sanitizers is silent for many seconds.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::minutes(2));
    // Runs queued work until `done` returns true or nothing has run for
    // `silence` by `now`, counted from the last function run or else from
    // the call. Every posted function is a sign of life of whoever posts it
    // (a camera's events, stream writes and progress), so a slow picture
    // that is still arriving is waited for and a silent poster is given up
    // on. Waits for work in slices of `slice`, so `done` is asked often.
    // Returns `done()`.
    using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;
    bool PumpUntilSilent(const std::function<bool()>& done, std::chrono::milliseconds silence,
                         std::chrono::milliseconds slice,
                         const SteadyNow& now = std::chrono::steady_clock::now);
    bool Empty() const;

private:
    bool RunOne(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};
