/*
 * Starts a program on a new pseudo-terminal, gathers what it writes until the terminal closes or
 * two minutes are over, then reaps it and reports its exit code.
 */
#include "RunInTerminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "CExecArguments.h"

namespace {

constexpr std::chrono::minutes kDeadline{2};

}  // namespace

CChildResult RunInTerminal(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    CExecArguments exec(program, arguments, environment);

    CChildResult result;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return result;
    if (pid == 0) {
        // Only exec between fork and exec: everything it needs is ready.
        execve(program.c_str(), exec.Argv(), exec.Envp());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd = {master, POLLIN, 0};
        // Time-outs and failed polls both go round again, where the time left is worked out anew.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        result.strOut.append(buffer, static_cast<size_t>(n));
    }
    // Closing the master first hangs up the terminal for a child still on it.
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, the deadline's SIGKILL included, gives -1; a failed execve gives
    // 127.
    result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
