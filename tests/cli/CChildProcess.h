// A program run as a child process with its own environment, its stdout and
// stderr read through pipes, so a test can wait for a line, send Ctrl-C and
// collect the exit code. A child that outlives its deadline is killed, so a
// hang fails the test instead of stalling the run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct CChildResult {
    int nExitCode = -1;  // -1: killed or ended by a signal
    std::string strOut;
    std::string strErr;
};

class CChildProcess {
public:
    // `environment` holds NAME=VALUE entries that replace or add to this
    // process's environment. A `program` without a slash is looked up on PATH.
    CChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Reads output until stdout holds `text` (true) or `timeout` passes.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // The same for stderr.
    bool WaitForError(const std::string& text, std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Closes the reading end of the child's stdout, as `| head` does once
    // it has its lines: the child's writes fail from then on.
    void CloseOutput();
    // Reads everything to the end and collects the exit code.
    CChildResult Wait(std::chrono::milliseconds timeout = std::chrono::minutes(2));

private:
    bool WaitFor(const std::string& in, const std::string& text, std::chrono::milliseconds timeout);
    // Reads what is there within `timeout`; false once both pipes are closed.
    bool ReadSome(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    CChildResult m_result;
};
