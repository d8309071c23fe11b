// A hook: a program the user names, run after an event (a picture saved)
// with the event's facts, without a shell, so a file name can never change
// what runs. It may not hold the program up: it gets a time limit and is
// killed, with everything it started, once that has passed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// The words of a hook's command line, split as a shell splits plain words:
// blanks separate words, single quotes keep everything up to the next one,
// double quotes keep everything but a backslash before " or \, and a
// backslash outside quotes keeps the next character. Nothing else is
// special ($, *, ;, | and the like are plain characters). False, with
// `error` set, for an unclosed quote or a line without a word.
bool SplitHookCommand(const std::string& line, std::vector<std::string>* words, std::string* error);

// Starts `words` (the first looked up on PATH) with `arguments` after them
// and `environment` ("NAME=value", replacing this process's variables of the
// same names) over this process's own, without waiting: stdin /dev/null,
// stdout to this process's stderr, a process group of its own (so what it
// starts can be stopped with it: kill(-pid, ...)), no signal blocked and
// SIGTERM, SIGINT and SIGPIPE at their defaults. Returns its pid, or -1 with
// `error` saying why it could not be started. The caller reaps it.
pid_t StartHook(const std::vector<std::string>& words, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, std::string* error);

struct CHookResult {
    enum class Kind { kExited, kSignalled, kTimedOut, kNotStarted };
    Kind kind = Kind::kNotStarted;
    int nCode = 0;         // the exit code, or the signal that ended it
    std::string strError;  // why it could not be started
};

// Starts the hook as StartHook does and waits for it: its stdout on stderr
// keeps what it prints from mixing with a command's own output. After
// `limit` its group gets SIGTERM, and SIGKILL a second later. Returns how it
// ended; waits for it, so call it from a thread that may wait.
CHookResult RunHook(const std::vector<std::string>& words,
                    const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, std::chrono::milliseconds limit);

// "" when the hook exited with 0; otherwise what went wrong, for the user:
// "the hook upload.sh exited with 3", "... was stopped after 30 secs",
// "... could not be started: No such file or directory".
std::string DescribeHookResult(const std::string& program, const CHookResult& result,
                               std::chrono::milliseconds limit);

}  // namespace platform
