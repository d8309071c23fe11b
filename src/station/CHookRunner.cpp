#include "station/CHookRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

// The station's environment with the hook's variables set over it.
std::vector<std::string> MergedEnvironment(const CHookRunner::Environment& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : extra)
            if (text.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) merged.push_back(text);
    }
    for (const auto& [name, value] : extra) merged.push_back(name + "=" + value);
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

CHookRunner::CHookRunner(std::int64_t limitMs, int maxRunning, FailureFn onFailure)
    : m_nLimitMs(limitMs), m_nMaxRunning(maxRunning), m_onFailure(std::move(onFailure)) {}

CHookRunner::~CHookRunner() {
    for (CRunning& hook : m_running) {
        ::kill(hook.pid, SIGKILL);
        int status = 0;
        ::waitpid(hook.pid, &status, 0);
    }
}

void CHookRunner::Start(const std::string& kind, const std::vector<std::string>& argv,
                        const Environment& environment, std::int64_t nowMs) {
    if (argv.empty()) return;
    Poll(nowMs);
    const std::string name = kind + " hook " + argv.front();
    if (int(m_running.size()) >= m_nMaxRunning) {
        m_onFailure(name + ": not started: " + std::to_string(m_running.size()) +
                    " hooks are still running");
        return;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so a hook's children are stopped with it; the
    // station's blocked signals are not the hook's.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        m_onFailure(name + ": cannot be started: " + std::strerror(failed));
        return;
    }
    m_running.push_back(CRunning{pid, name, nowMs + m_nLimitMs});
}

bool CHookRunner::Reap(CRunning& hook) {
    int status = 0;
    const pid_t done = ::waitpid(hook.pid, &status, WNOHANG);
    if (done == 0) return false;
    if (done < 0) return true;  // not ours any more: nothing to wait for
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
            m_running.erase(m_running.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!hook.bTerminated && nowMs >= hook.tDeadlineMs) {
            ::kill(-hook.pid, SIGTERM);
            hook.bTerminated = true;
            hook.tDeadlineMs = nowMs + kKillGraceMs;
        } else if (hook.bTerminated && nowMs >= hook.tDeadlineMs) {
            ::kill(-hook.pid, SIGKILL);
        }
        ++i;
    }
}
