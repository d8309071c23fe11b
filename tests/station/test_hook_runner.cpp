// The station's hook runner, on its own: a hook still running when the
// station ends is stopped with everything it started, so no child of a hook
// outlives the station (holding its output open, as a shell's `sleep` would).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "station/CHookRunner.h"
#include "support/CTempFolder.h"

namespace {

// A process still running: neither gone nor a zombie waiting for its parent.
bool IsRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The pid the hook wrote, once it has written it.
pid_t WaitForPid(const std::string& file) {
    for (int wait = 0; wait < 1000; ++wait) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

TEST(HookRunner, AHookStillRunningAtTheEndIsStoppedWithItsChildren) {
    CTempFolder out;
    const std::string pidFile = out / "child.pid";
    pid_t child = 0;
    {
        std::vector<std::string> failures;
        CHookRunner runner(60000, 4, [&](const std::string& text) { failures.push_back(text); });
        runner.Start("saved", {"/bin/sh", "-c", "sleep 1000 & echo $! > " + pidFile + "; wait"}, {},
                     0);
        child = WaitForPid(pidFile);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(IsRunning(child));
        runner.Poll(1000);  // well within its time limit
        EXPECT_EQ(runner.Running(), 1);
    }
    // The shell's own child went with it. It belongs to init now, so allow
    // the kill a moment to land.
    for (int wait = 0; wait < 500 && IsRunning(child); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(IsRunning(child)) << child;
}

}  // namespace
