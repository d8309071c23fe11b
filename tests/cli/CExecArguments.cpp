/*
 * Builds the argument and environment strings first, with the program as argv[0], and then a
 * null-terminated pointer array over each.
 */
#include "CExecArguments.h"

extern char** environ;

namespace {

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// Pointers into `texts`, which must neither grow nor move while they are used.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The entries of this process's environment with `changes` applied.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // Whole names are compared: the change "HOME=/b" drops an inherited "HOME=/a" but keeps
        // "HOMEDIR=/c".
        for (const std::string& change : changes) replaced |= NameOf(change) == NameOf(text);
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), changes.begin(), changes.end());
    return merged;
}

}  // namespace

CExecArguments::CExecArguments(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& changes)
    : m_argv{program}, m_envp(MergedEnvironment(changes)) {
    // Both string vectors must be complete before Pointers runs, because a later insert could
    // reallocate and leave the pointers dangling.
    m_argv.insert(m_argv.end(), arguments.begin(), arguments.end());
    m_argPointers = Pointers(m_argv);
    m_envPointers = Pointers(m_envp);
}
