/*
 * Runs a command line as a child process without a shell and tells how it went. SplitHookCommand
 * turns the line into words; RunHook hands such words to StartHook, waits with WaitFor and fills a
 * CHookResult, which DescribeHookResult puts into a sentence. The child leads its own process
 * group, whose id is its pid, and the timeout path relies on this to signal the whole group.
 * WaitFor also reaps the child, so a pid it reported as ended must not be waited for again.
 */
#include "platform/RunHook.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// How long a hook that was sent SIGTERM has before SIGKILL.
constexpr Milliseconds kTermGrace{1000};
// How often the end of a hook is looked for when no pidfd can be had.
constexpr Milliseconds kPollStep{10};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Waits for `pid` to end within `limit`; true with its status when it did.
bool WaitFor(pid_t pid, Milliseconds limit, int* status) {
    const SteadyClock::time_point deadline = SteadyClock::now() + limit;
    // A pidfd turns readable when the process ends, so poll wakes at once; where the call fails,
    // the loop looks every kPollStep instead.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        // Looking before the deadline is checked gives even a limit of zero one look.
        const pid_t ended = waitpid(pid, status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            if (pidfd >= 0) close(pidfd);
            return true;
        }
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now());
        if (left <= Milliseconds::zero()) break;
        if (pidfd >= 0) {
            pollfd ready{pidfd, POLLIN, 0};
            // The cast cut off the fraction, so one is added: with 2.7 ms left, `left` is 2 and
            // poll waits up to 3, rather than waking just short of the deadline. Its result is not
            // needed, as waitpid decides.
            poll(&ready, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min(left, kPollStep));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return false;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged; the null at the end
// is how the spawned program's lists are terminated.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment with `extra` set over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : extra) {
            const size_t equals = setting.find('=');
            // The '=' is part of the comparison: "HOME=/x" drops "HOME=/root" but leaves
            // "HOMEPAGE=1".
            if (equals != std::string::npos &&
                text.compare(0, equals + 1, setting, 0, equals + 1) == 0)
                replaced = true;
        }
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

std::string Seconds(Milliseconds limit) {
    // Rounds up, so 1500 ms reads "2 secs" and 1 ms reads "1 sec".
    const long long seconds = (limit.count() + 999) / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " sec" : " secs");
}

}  // namespace

bool SplitHookCommand(const std::string& line, std::vector<std::string>* words,
                      std::string* error) {
    words->clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            // `inWord` decides, not the text, so a bare '' gives an empty word.
            if (inWord) words->push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A backslash that ends the line has nothing to keep and is taken as a plain character
        // below.
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == '\'' || c == '"') {
            size_t end = i + 1;
            for (; end < line.size() && line[end] != c; ++end) {
                if (c == '"' && line[end] == '\\' && end + 1 < line.size() &&
                    (line[end + 1] == '"' || line[end + 1] == '\\'))
                    ++end;
                word += line[end];
            }
            if (end >= line.size()) {
                *error = std::string("its quote ") + c + " is not closed";
                return false;
            }
            // `i` rests on the closing quote and the loop steps past it; the word stays open, so
            // a"b c"d is the single word ab cd.
            i = end;
        } else {
            word += c;
        }
    }
    if (inWord) words->push_back(word);
    if (words->empty()) {
        *error = "it names no program";
        return false;
    }
    return true;
}

pid_t StartHook(const std::vector<std::string>& words, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, std::string* error) {
    if (words.empty()) {
        *error = "it names no program";
        return -1;
    }
    std::vector<std::string> argv = words;
    // Added after the splitting, each argument stays whole whatever blanks or quotes it holds.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // The mask survives exec, so a SIGTERM blocked in the calling thread would otherwise stay
    // blocked in the hook.
    posix_spawnattr_setsigmask(&attributes, &none);
    // What this process catches or ignores is the hook's default again.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGPIPE, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    // Taken only now that both lists are complete, since growing them could move the strings.
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(envp);
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes,
                                     argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        *error = std::strerror(spawned);
        return -1;
    }
    return pid;
}

CHookResult RunHook(const std::vector<std::string>& words,
                    const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, Milliseconds limit) {
    CHookResult result;
    const pid_t pid = StartHook(words, arguments, environment, &result.strError);
    if (pid < 0) return result;
    int status = 0;
    if (!WaitFor(pid, limit, &status)) {
        kill(-pid, SIGTERM);
        // Ending within the grace still counts as timed out. With a limit of 30 s, the two further
        // waits of a second each bring the call to about 32 s at most.
        if (!WaitFor(pid, kTermGrace, &status)) {
            kill(-pid, SIGKILL);
            WaitFor(pid, kTermGrace, &status);
        }
        // What the hook started in its group goes with it.
        kill(-pid, SIGKILL);
        result.kind = CHookResult::Kind::kTimedOut;
        return result;
    }
    // Without WUNTRACED, waitpid reports only children that ended, so one not ended by a signal
    // has exited.
    if (WIFSIGNALED(status)) {
        result.kind = CHookResult::Kind::kSignalled;
        result.nCode = WTERMSIG(status);
    } else {
        result.kind = CHookResult::Kind::kExited;
        result.nCode = WEXITSTATUS(status);
    }
    return result;
}

std::string DescribeHookResult(const std::string& program, const CHookResult& result,
                               Milliseconds limit) {
    const std::string hook = "the hook " + program;
    switch (result.kind) {
        case CHookResult::Kind::kExited:
            return result.nCode == 0 ? "" : hook + " exited with " + std::to_string(result.nCode);
        case CHookResult::Kind::kSignalled:
            return hook + " was ended by signal " + std::to_string(result.nCode) + " (" +
                   strsignal(result.nCode) + ")";
        case CHookResult::Kind::kTimedOut:
            return hook + " was stopped after " + Seconds(limit) + ", its time limit";
        case CHookResult::Kind::kNotStarted:
            break;
    }
    return hook + " could not be started: " + result.strError;
}

}  // namespace platform
