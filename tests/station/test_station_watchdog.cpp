// systemd's watchdog and a stuck station: while the shooting loop is held
// (here the simulated camera sends its picture at 1 KB/s, and the transfer
// runs on the loop's thread, as a libgphoto2 call that never returns would)
// no WATCHDOG=1 comes, so systemd's watchdog runs out; its signal (SIGABRT
// by default) ends the station, and the station started again, as
// Restart= does, goes on with today's record and feeds the watchdog again.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "CChildProcess.h"
#include "CNotifySocket.h"
#include "CStationHome.h"
#include "StationTestFiles.h"
#include "support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;

// As the unit's WatchdogSec would give it; the station pings at least every
// half of it while its loop passes.
const char* const kWatchdog = "WATCHDOG_USEC=2000000";

class CNotifiedStation {
public:
    CNotifiedStation(const CStationHome& home, const std::string& file)
        : m_notify(home.Folder() / "notify.sock"),
          m_child(SHOTLINKER_CLI, {"station", "run", file}, Environment(home)) {}
    CNotifySocket& Notify() { return m_notify; }
    CChildProcess& Child() { return m_child; }

private:
    static std::vector<std::string> Environment(const CStationHome& home) {
        std::vector<std::string> env = home.Environment();
        env.push_back("NOTIFY_SOCKET=" + (home.Folder() / "notify.sock"));
        env.push_back(kWatchdog);
        return env;
    }
    // Bound before the child starts, so no message is lost.
    CNotifySocket m_notify;
    CChildProcess m_child;
};

TEST(StationWatchdog, AStuckLoopStarvesTheWatchdogAndAStartAgainGoesOn) {
    CStationHome home;
    const std::string folder = home.Folder() / "pictures";
    const std::string file = home.Folder() / "station.toml";
    WriteText(file, "folder = \"" + folder +
                        "\"\n[camera]\nbackend = \"simulated\"\n[[window]]\nfrom = \"00:00\"\n"
                        "to = \"24:00\"\ninterval = 5\nprofile = \"small\"\n"
                        "[profile.small]\nsize-quality = \"Small/Normal\"\n");
    const std::string record = TodaysRecord(folder);
    // The camera's processing keeps the loop passing for 3 s after the
    // release; then its transfer holds the loop for many minutes.
    ASSERT_EQ(home.Run(SHOTLINKER_CLI, {"camera", "set", "processing-ms", "3000"}).nExitCode, 0);
    ASSERT_EQ(home.Run(SHOTLINKER_CLI, {"camera", "set", "transfer-kbps", "1"}).nExitCode, 0);
    {
        CNotifiedStation stuck(home, file);
        ASSERT_TRUE(stuck.Notify().Bound());
        ASSERT_TRUE(stuck.Notify().WaitFor("READY=1", 60s)) << stuck.Notify().Messages();
        ASSERT_TRUE(WaitForFileText(record, "released, on its way", 60s))
            << CTempFolder::ReadFile(record);
        // The loop was healthy up to the release and while the camera
        // processed.
        EXPECT_GE(stuck.Notify().CountOf("WATCHDOG=1"), 1) << stuck.Notify().Messages();
        // Then the pings stop: three watchdog periods without one. A loop
        // that kept passing would ping every second.
        ASSERT_TRUE(stuck.Notify().WaitForSilence("WATCHDOG=1", 6s, 90s))
            << stuck.Notify().Messages();
        EXPECT_EQ(CTempFolder::ReadFile(record).find(",saved\n"), std::string::npos)
            << "the shot was not stuck: " << CTempFolder::ReadFile(record);
        // What systemd does when the watchdog runs out.
        stuck.Child().Signal(SIGABRT);
        EXPECT_EQ(stuck.Child().Wait(1min).nExitCode, -1);
    }

    // Started again with a camera that sends at full speed. The waits are
    // bounds for a machine that is slow or busy (a sanitizer build on two
    // loaded cores takes most of a minute for one shot), not a measure.
    ASSERT_EQ(home.Run(SHOTLINKER_CLI, {"camera", "set", "transfer-kbps", "0"}).nExitCode, 0);
    CNotifiedStation again(home, file);
    ASSERT_TRUE(again.Notify().WaitFor("READY=1", 2min)) << again.Notify().Messages();
    ASSERT_TRUE(WaitForFileText(record, ",saved\n", 4min)) << CTempFolder::ReadFile(record);
    const int pings = again.Notify().CountOf("WATCHDOG=1");
    // The loop passes again: the watchdog is fed after the shot too.
    const auto end = std::chrono::steady_clock::now() + 2min;
    while (again.Notify().CountOf("WATCHDOG=1") == pings && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_GT(again.Notify().CountOf("WATCHDOG=1"), pings) << again.Notify().Messages();
    again.Child().Signal(SIGTERM);
    EXPECT_EQ(again.Child().Wait(2min).nExitCode, 0);

    const std::string text = CTempFolder::ReadFile(record);
    // The shot the watchdog caught is settled as not saved, once, and the
    // record goes on after it.
    EXPECT_EQ(Count(text, "not saved: the station stopped while it was on its way"), 1) << text;
    EXPECT_EQ(Count(text, "\nresumed,"), 1) << text;
    EXPECT_NE(text.find(",stopped by SIGTERM\n"), std::string::npos) << text;
}

}  // namespace
