// The argument and environment vectors of a program about to be started, in
// the null-terminated form posix_spawn and execve take. The environment is
// this process's with `changes` (NAME=VALUE entries) applied.
#pragma once

#include <string>
#include <vector>

class CExecArguments {
public:
    CExecArguments(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& changes);
    CExecArguments(const CExecArguments&) = delete;
    CExecArguments& operator=(const CExecArguments&) = delete;

    char* const* Argv() { return m_argPointers.data(); }
    char* const* Envp() { return m_envPointers.data(); }

private:
    std::vector<std::string> m_argv;
    std::vector<std::string> m_envp;
    std::vector<char*> m_argPointers;
    std::vector<char*> m_envPointers;
};
