// The server's connections, each served by one of a fixed number of
// threads, with at most a fixed number served or waiting at once. When that
// many are in hand, taking the next connection waits, so further clients
// wait in the kernel's listen queue instead of costing threads, memory or
// descriptors that the station needs for its pictures. The threads run at a
// low priority: the shooting loop always goes first.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CBoundedTaskQueue : public httplib::TaskQueue {
public:
    CBoundedTaskQueue(size_t nThreads, size_t nMaxInHand);
    ~CBoundedTaskQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    void Work();

    const size_t m_nMaxInHand;
    std::mutex m_mutex;
    std::condition_variable m_cvJob;
    std::condition_variable m_cvRoom;
    std::deque<std::function<void()>> m_queueJobs;
    size_t m_nInHand = 0;  // queued or being served
    bool m_bShutdown = false;
    std::vector<std::thread> m_threads;
};
