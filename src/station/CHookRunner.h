// Runs the station's hooks: each a program started with its argv (no shell
// between, so no text of a picture or an error is ever read as a command),
// stdin from /dev/null and stdout on the station's stderr, the shot's facts
// in environment variables beside the station's own environment, started by
// platform::StartHook as the command line's --hook is. Starting one never waits for it: Poll,
// called from the shooting loop, reaps those that ended and stops those past their time limit
// (SIGTERM, then SIGKILL a few seconds later), so a slow or hanging hook never delays a shot. Every
// failure (cannot start, exit code not 0, killed by a signal, stopped for its time) is told to the
// failure callback once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CHookRunner {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // What went wrong, as one line: "saved hook /usr/local/bin/upload: exited with 3".
    using FailureFn = std::function<void(const std::string& text)>;

    // `limitMs`: how long a hook may run; at most `maxRunning` at once (a
    // hook beyond them is not started, and that is a failure too).
    CHookRunner(std::int64_t limitMs, int maxRunning, FailureFn onFailure);
    // Hooks still running are stopped and reaped.
    ~CHookRunner();
    CHookRunner(const CHookRunner&) = delete;
    CHookRunner& operator=(const CHookRunner&) = delete;

    // `kind` names the hook in messages ("saved", "error"); `nowMs` on the
    // monotonic clock. An empty argv runs nothing.
    void Start(const std::string& kind, const std::vector<std::string>& argv,
               const Environment& environment, std::int64_t nowMs);
    // Reaps what ended and stops what ran too long.
    void Poll(std::int64_t nowMs);
    int Running() const { return int(m_running.size()); }

    // After SIGTERM at the limit, this long before SIGKILL.
    static constexpr std::int64_t kKillGraceMs = 5000;

private:
    struct CRunning {
        pid_t pid;
        std::string strName;  // "saved hook /usr/local/bin/upload"
        std::int64_t tDeadlineMs;
        bool bTerminated = false;
    };
    bool Reap(CRunning& hook);

    std::int64_t m_nLimitMs;
    int m_nMaxRunning;
    FailureFn m_onFailure;
    std::vector<CRunning> m_running;
};
