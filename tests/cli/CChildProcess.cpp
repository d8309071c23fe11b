/*
 * Starts a program with its stdout and stderr on two pipes and gathers what it writes in m_result.
 * ReadSome does all the reading: WaitFor repeats it until a text turns up, and Wait repeats it
 * until both pipes close or the deadline passes, then collects the exit status. A positive m_pid
 * means a child not yet collected; Wait sets it back to -1, so a later Signal or the destructor
 * cannot hit a process that got the same number.
 */
#include "CChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "CExecArguments.h"

namespace {

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
    int out[2], err[2];
    // Close-on-exec leaves the child only the copies dup2 makes; a stray reading end in the child
    // would keep its writes working after CloseOutput.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    CExecArguments exec(program, arguments, environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child gets the default Ctrl-C handling whatever the test runner has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // A bare name is looked up on PATH.
    auto spawn = program.find('/') == std::string::npos ? posix_spawnp : posix_spawn;
    if (spawn(&m_pid, program.c_str(), &actions, &attributes, exec.Argv(), exec.Envp()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a writing end, read would never report the end of the output.
    close(out[1]);
    close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
}

CChildProcess::~CChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    CloseFd(m_outFd);
    CloseFd(m_errFd);
}

bool CChildProcess::ReadSome(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (m_outFd < 0 && m_errFd < 0) return false;
    const int ready = poll(fds, 2, static_cast<int>(timeout.count()));
    // After an interrupted poll revents are still 0, so nothing is read and the caller tries
    // again.
    if (ready < 0 && errno != EINTR) return false;
    int* fdOf[2] = {&m_outFd, &m_errFd};
    std::string* textOf[2] = {&m_result.strOut, &m_result.strErr};
    for (int i = 0; i < 2; ++i) {
        // poll skips negative descriptors, so a closed pipe needs no special case. POLLHUP can
        // come with data still in the pipe; only a read without data closes it.
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0)
            textOf[i]->append(buffer, static_cast<size_t>(n));
        else
            CloseFd(*fdOf[i]);
    }
    return m_outFd >= 0 || m_errFd >= 0;
}

bool CChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    return WaitFor(m_result.strOut, text, timeout);
}

bool CChildProcess::WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
    return WaitFor(m_result.strErr, text, timeout);
}

// `in` is one of the texts ReadSome appends to.
bool CChildProcess::WaitFor(const std::string& in, const std::string& text,
                            std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The search covers everything gathered so far, so a text that came before the call is found
    // at once.
    while (in.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(left)) return false;
    }
    return true;
}

void CChildProcess::CloseOutput() {
    CloseFd(m_outFd);
}

void CChildProcess::Signal(int signal) {
    if (m_pid > 0) kill(m_pid, signal);
}

CChildResult CChildProcess::Wait(std::chrono::milliseconds timeout) {
    // A second call gets the stored result; a child that never started gives -1 and empty texts.
    if (m_pid <= 0) return m_result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(m_pid, SIGKILL);
            break;
        }
        if (!ReadSome(left)) break;
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_result;
}
