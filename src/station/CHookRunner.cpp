/*
 * Starts child processes and keeps a list of those still running, each with a deadline on the
 * monotonic clock. Start adds an entry, Poll walks the list, and Reap asks without blocking
 * whether a child has ended and reports a failure. Time limits are enforced only when Poll runs,
 * directly or through Start.
 */
#include "station/CHookRunner.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/RunHook.h"

CHookRunner::CHookRunner(std::int64_t limitMs, int maxRunning, FailureFn onFailure)
    : m_nLimitMs(limitMs), m_nMaxRunning(maxRunning), m_onFailure(std::move(onFailure)) {}

CHookRunner::~CHookRunner() {
    // The whole process group: a hook's own children (a shell's commands)
    // must not outlive the station, holding its output open.
    for (CRunning& hook : m_running) {
        ::kill(-hook.pid, SIGKILL);
        ::kill(hook.pid, SIGKILL);
        int status = 0;
        ::waitpid(hook.pid, &status, 0);
    }
}

void CHookRunner::Start(const std::string& kind, const std::vector<std::string>& argv,
                        const Environment& environment, std::int64_t nowMs) {
    if (argv.empty()) return;
    // Ended hooks keep their place in the list until they are reaped, so they are cleared out
    // before the places are counted.
    Poll(nowMs);
    const std::string name = kind + " hook " + argv.front();
    if (int(m_running.size()) >= m_nMaxRunning) {
        m_onFailure(name + ": not started: " + std::to_string(m_running.size()) +
                    " hooks are still running");
        return;
    }
    std::vector<std::string> settings;
    for (const auto& [variable, value] : environment) settings.push_back(variable + "=" + value);
    std::string error;
    const pid_t pid = platform::StartHook(argv, {}, settings, &error);
    if (pid < 0) {
        m_onFailure(name + ": cannot be started: " + error);
        return;
    }
    m_running.push_back(CRunning{pid, name, nowMs + m_nLimitMs});
}

bool CHookRunner::Reap(CRunning& hook) {
    int status = 0;
    const pid_t done = ::waitpid(hook.pid, &status, WNOHANG);
    if (done == 0) return false;
    if (done < 0) return true;  // not ours any more: nothing to wait for
    // Tested first, so a hook stopped at its limit is reported as that and not also as a death by
    // signal.
    if (hook.bTerminated)
        m_onFailure(hook.strName + ": stopped after " + std::to_string(m_nLimitMs / 1000) +
                    " s, its time limit");
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        m_onFailure(hook.strName + ": cannot be started (exit code 127)");
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        m_onFailure(hook.strName + ": exited with " + std::to_string(WEXITSTATUS(status)));
    else if (WIFSIGNALED(status))
        m_onFailure(hook.strName + ": ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")");
    return true;
}

void CHookRunner::Poll(std::int64_t nowMs) {
    for (size_t i = 0; i < m_running.size();) {
        CRunning& hook = m_running[i];
        if (Reap(hook)) {
            // The next entry moves into place i, so the index stays.
            m_running.erase(m_running.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!hook.bTerminated && nowMs >= hook.tDeadlineMs) {
            ::kill(-hook.pid, SIGTERM);
            hook.bTerminated = true;
            // The deadline now serves the grace period: a SIGTERM sent at 61000 ms allows SIGKILL
            // from 66000 ms. The entry stays listed until Reap sees the end.
            hook.tDeadlineMs = nowMs + kKillGraceMs;
        } else if (hook.bTerminated && nowMs >= hook.tDeadlineMs) {
            ::kill(-hook.pid, SIGKILL);
        }
        ++i;
    }
}
