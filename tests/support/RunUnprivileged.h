// Runs part of a test as an ordinary user, so that folder permissions hold
// as they do for the program's users even when the tests run as root (as CI
// does). As root, the test's own folder is handed to the unprivileged user
// "nobody" (65534) and the part runs in a child process that drops to that
// user; its failures are printed as they happen and fail the calling test.
// Run by an ordinary user, the part runs in the test's own process.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace unprivileged {

constexpr uid_t kNobody = 65534;

// Hands `folder` and everything in it to the unprivileged user.
inline bool HandOver(const std::string& folder) {
    std::error_code error;
    if (lchown(folder.c_str(), kNobody, kNobody) != 0) return false;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return false;
    return !error;
}

}  // namespace unprivileged

// `folder` is the test's own (a private world or temporary folder) holding
// everything `part` touches.
inline void RunUnprivileged(const std::string& folder, const std::function<void()>& part) {
    if (geteuid() != 0) {
        part();
        return;
    }
    ASSERT_TRUE(unprivileged::HandOver(folder)) << folder;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        using unprivileged::kNobody;
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0 || geteuid() == 0) {
            std::fprintf(stderr, "could not drop to user %u\n", unsigned(kNobody));
            _exit(2);
        }
        part();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as an unprivileged user failed (see above), status " << status;
}
