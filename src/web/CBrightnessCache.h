// Mean brightness of the station's pictures, worked out once each on a
// thread of its own at the lowest priority, so a week of pictures asked for
// at once never takes time from the shooting loop or blocks a request: a
// picture not yet worked out is queued and answered on a later request.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

class CBrightnessCache {
public:
    explicit CBrightnessCache(std::string strFolder);
    ~CBrightnessCache();
    CBrightnessCache(const CBrightnessCache&) = delete;
    CBrightnessCache& operator=(const CBrightnessCache&) = delete;

    // The brightness of the picture at `relative` (below the folder), when
    // known; queues it otherwise. A picture that cannot be read or decoded
    // stays without one.
    std::optional<double> Lookup(const std::string& relative);
    // Waits until nothing is queued (for tests and the benchmark).
    void WaitIdle();

private:
    void Run();
    std::optional<double> Compute(const std::string& relative) const;

    static constexpr size_t kMaxQueued = 50000;
    static constexpr size_t kMaxKnown = 200000;

    const std::string m_strFolder;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvIdle;
    std::unordered_map<std::string, std::optional<double>> m_mapKnown;
    std::deque<std::string> m_queuePending;
    std::unordered_set<std::string> m_setPending;
    bool m_bWorking = false;
    bool m_bStopping = false;
    std::thread m_thread;
};
