// Hooks run as real child processes: split without a shell, given the
// event's facts, their output kept off stdout, and stopped with everything
// they started once their time is up.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/RunHook.h"
#include "support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;
using platform::CHookResult;
using Words = std::vector<std::string>;

TEST(RunHook, CommandLinesSplitAsPlainShellWordsWithoutAShell) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"upload.sh", {"upload.sh"}},
        {"  rsync  -a\t--quiet ", {"rsync", "-a", "--quiet"}},
        {"'/opt/my hooks/up.sh' \"a b\" c\\ d", {"/opt/my hooks/up.sh", "a b", "c d"}},
        {"say \"a \\\"quoted\\\" word\" 'it''s'", {"say", "a \"quoted\" word", "its"}},
        {"echo $HOME; rm -rf * | cat", {"echo", "$HOME;", "rm", "-rf", "*", "|", "cat"}},
        {"x ''", {"x", ""}},
    };
    for (const auto& c : cases) {
        Words words;
        std::string error;
        EXPECT_TRUE(platform::SplitHookCommand(c.line, &words, &error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    }
    for (const char* bad : {"", "   ", "up.sh 'open", "say \"open"}) {
        Words words;
        std::string error;
        EXPECT_FALSE(platform::SplitHookCommand(bad, &words, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(RunHook, TheHookGetsItsArgumentsAndEnvironmentAndHowItEndedIsTold) {
    CTempFolder folder;
    const std::string out = folder / "seen.txt";
    const std::string script = "printf '%s|%s|%s' \"$1\" \"$2\" \"$SHOT_FACT\" > '" + out + "'";
    const CHookResult ran =
        platform::RunHook({"sh", "-c", script, "hook"}, {"/pictures/IMG 0001.jpg", "$(reboot)"},
                          {"SHOT_FACT=saved"}, 10s);
    EXPECT_EQ(ran.kind, CHookResult::Kind::kExited);
    EXPECT_EQ(ran.nCode, 0);
    EXPECT_EQ(CTempFolder::ReadFile(out), "/pictures/IMG 0001.jpg|$(reboot)|saved");
    EXPECT_EQ(platform::DescribeHookResult("sh", ran, 10s), "");

    const CHookResult failed = platform::RunHook({"sh", "-c", "exit 3"}, {}, {}, 10s);
    EXPECT_EQ(failed.kind, CHookResult::Kind::kExited);
    EXPECT_EQ(platform::DescribeHookResult("sh", failed, 10s), "the hook sh exited with 3");

    const CHookResult killed = platform::RunHook({"sh", "-c", "kill -9 $$"}, {}, {}, 10s);
    EXPECT_EQ(killed.kind, CHookResult::Kind::kSignalled);
    EXPECT_EQ(killed.nCode, SIGKILL);

    const CHookResult missing = platform::RunHook({"/nonexistent/upload.sh"}, {"x.jpg"}, {}, 10s);
    EXPECT_EQ(missing.kind, CHookResult::Kind::kNotStarted);
    EXPECT_EQ(platform::DescribeHookResult("/nonexistent/upload.sh", missing, 10s),
              "the hook /nonexistent/upload.sh could not be started: No such file or directory");
}

// A hook that hangs, and a child it left behind, are both gone once the
// limit has passed; what it printed went to stderr, not stdout.
TEST(RunHook, AHookThatOutstaysItsLimitIsStoppedWithWhatItStarted) {
    CTempFolder folder;
    const std::string pidFile = folder / "child.pid";
    const CHookResult result = platform::RunHook(
        {"sh", "-c", "sleep 300 & echo $! > '" + pidFile + "'; wait"}, {}, {}, 2s);
    EXPECT_EQ(result.kind, CHookResult::Kind::kTimedOut);
    EXPECT_EQ(platform::DescribeHookResult("sh", result, 2s),
              "the hook sh was stopped after 2 secs, its time limit");
    EXPECT_EQ(platform::DescribeHookResult("sh", result, 300ms),
              "the hook sh was stopped after 1 sec, its time limit");
    const std::string pid = CTempFolder::ReadFile(pidFile);
    ASSERT_FALSE(pid.empty()) << "the hook did not start its child within its time";
    const pid_t child = std::stoi(pid);
    // The grandchild was killed with its group; it is reaped by init, so
    // it may linger as a zombie for a moment, but it runs no more.
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        const std::string state = CTempFolder::ReadFile("/proc/" + std::to_string(child) + "/stat");
        gone = state.empty() || state.find(") Z ") != std::string::npos;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << "pid " << child;

    testing::internal::CaptureStdout();
    platform::RunHook({"sh", "-c", "echo to-stdout"}, {}, {}, 10s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
