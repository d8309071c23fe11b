// The station as systemd runs it: the installed units accepted by
// systemd-analyze, the docs' example file run as the user unit's ExecStart
// line runs it, READY, STATUS and WATCHDOG on a NOTIFY_SOCKET of the test's
// own, SIGTERM's end line, and a station killed with SIGKILL in the middle of
// a shot started again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include "CChildProcess.h"
#include "VirtualCamera.h"
#include "support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
    return CTempFolder::ReadFile(path);
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A private home for the child processes.
class CStationHome {
public:
    CStationHome() {
        ::mkdir((m_folder / "home").c_str(), 0755);
        ::mkdir((m_folder / "config").c_str(), 0755);
        ::mkdir((m_folder / "data").c_str(), 0755);
    }
    const CTempFolder& Folder() const { return m_folder; }
    std::vector<std::string> Environment() const {
        return {"HOME=" + (m_folder / "home"), "XDG_CONFIG_HOME=" + (m_folder / "config"),
                "XDG_DATA_HOME=" + (m_folder / "data"), "LC_ALL=C", "TZ=UTC"};
    }
    CChildResult Run(const std::string& program, const std::vector<std::string>& arguments) const {
        CChildProcess child(program, arguments, Environment());
        return child.Wait();
    }

private:
    CTempFolder m_folder;
};

// A datagram socket systemd's way: the station's sd_notify messages.
class CNotifySocket {
public:
    explicit CNotifySocket(const std::string& path) : m_strPath(path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        m_bBound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~CNotifySocket() {
        ::close(m_fd);
        ::unlink(m_strPath.c_str());
    }
    bool Bound() const { return m_bBound; }
    // Every message received so far, one after the other.
    const std::string& Messages() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            m_strMessages += std::string(buffer, size_t(got)) + "\n--\n";
        }
        return m_strMessages;
    }
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Messages().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

private:
    std::string m_strPath;
    int m_fd = -1;
    bool m_bBound = false;
    std::string m_strMessages;
};

bool WaitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (ReadAll(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &utc);
    return text;
}

std::string TodaysRecord(const std::string& folder) {
    const std::string day = Today();
    return folder + "/" + day + "/Station-" + day.substr(0, 4) + day.substr(5, 2) +
           day.substr(8, 2) + ".csv";
}

// Installs the build into a prefix of the test's own.
std::string Install(const CStationHome& home) {
    const std::string prefix = home.Folder() / "prefix";
    const CChildResult install =
        home.Run(SHOTLINKER_CMAKE, {"--install", SHOTLINKER_BUILD_DIR, "--prefix", prefix});
    EXPECT_EQ(install.nExitCode, 0) << install.strOut << install.strErr;
    return prefix;
}

TEST(StationService, TheInstalledUnitsAreAcceptedBySystemd) {
    CStationHome home;
    const std::string prefix = Install(home);
    const std::string user = prefix + "/lib/systemd/user/shotlinker-station.service";
    const std::string system = prefix + "/lib/systemd/system/shotlinker-station@.service";
    const std::string userUnit = ReadAll(user);
    const std::string systemUnit = ReadAll(system);
    ASSERT_FALSE(userUnit.empty());
    ASSERT_FALSE(systemUnit.empty());
    EXPECT_NE(userUnit.find("\nType=notify\n"), std::string::npos);
    EXPECT_NE(userUnit.find("\nExecStart=" + prefix + "/bin/shotlinker-cli station run "),
              std::string::npos)
        << userUnit;
    EXPECT_NE(systemUnit.find("\nUser=%i\n"), std::string::npos);
    EXPECT_NE(systemUnit.find("\nSupplementaryGroups=plugdev\n"), std::string::npos);
    EXPECT_TRUE(CTempFolder::FileExists(prefix + "/share/man/man5/shotlinker-station.5"));
    EXPECT_TRUE(CTempFolder::FileExists(prefix + "/share/doc/shotlinker/station.toml"));

    // A template is verified through an instance of it.
    const std::string instance = home.Folder() / "shotlinker-station@ann.service";
    WriteText(instance, systemUnit);
    const std::string runtime = home.Folder() / "runtime";
    ::mkdir(runtime.c_str(), 0700);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"verify", "--man=no", instance},
          std::vector<std::string>{"--user", "verify", "--man=no", user}}) {
        std::vector<std::string> env = home.Environment();
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        CChildProcess child("systemd-analyze", args, env);
        const CChildResult verified = child.Wait();
        EXPECT_EQ(verified.nExitCode, 0) << args.back() << ": " << verified.strErr;
        // systemd-analyze only warns about a line it cannot read.
        EXPECT_EQ(verified.strErr, "") << args.back();
    }
}

// The docs' example file, its folder moved into the test's home, run as the
// installed user unit's ExecStart runs it (%E is the config folder).
TEST(StationService, TheExampleFileRunsAsTheUnitRunsItAndTellsSystemd) {
    CStationHome home;
    const std::string prefix = Install(home);
    const std::string unit = ReadAll(prefix + "/lib/systemd/user/shotlinker-station.service");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(unit, line, std::regex("\nExecStart=([^\n]*)\n")));
    std::istringstream words(
        std::regex_replace(line[1].str(), std::regex("%E"), home.Folder() / "config"));
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    ASSERT_EQ(argv.size(), 4u);

    const std::string folder = home.Folder() / "pictures";
    std::string example = ReadAll(std::string(SHOTLINKER_SOURCE_DIR) + "/docs/station.toml");
    example = std::regex_replace(example, std::regex("\nfolder = \"[^\"]*\""),
                                 "\nfolder = \"" + folder + "\"");
    ::mkdir((home.Folder() / "config/shotlinker").c_str(), 0755);
    WriteText(argv[3], example);

    CNotifySocket notify(home.Folder() / "notify.sock");
    ASSERT_TRUE(notify.Bound());
    std::vector<std::string> env = home.Environment();
    env.push_back("NOTIFY_SOCKET=" + (home.Folder() / "notify.sock"));
    env.push_back("WATCHDOG_USEC=1000000");
    CChildProcess station(argv[0], {argv.begin() + 1, argv.end()}, env);
    ASSERT_TRUE(notify.WaitFor("READY=1", 60s)) << notify.Messages();
    EXPECT_NE(notify.Messages().find("STATUS=planned "), std::string::npos) << notify.Messages();
    // The loop is healthy: the watchdog is fed every half of its second.
    ASSERT_TRUE(notify.WaitFor("WATCHDOG=1", 10s)) << notify.Messages();
    station.Signal(SIGTERM);
    const CChildResult result = station.Wait(3min);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_NE(notify.Messages().find("STOPPING=1"), std::string::npos);
    // One line per event with journald's priorities.
    EXPECT_NE(result.strErr.find("<6>station " + argv[3] + " planned "), std::string::npos)
        << result.strErr;
    for (size_t at = 0; at < result.strErr.size(); at = result.strErr.find('\n', at) + 1)
        EXPECT_TRUE(result.strErr.compare(at, 3, "<6>") == 0 ||
                    result.strErr.compare(at, 3, "<4>") == 0 ||
                    result.strErr.compare(at, 3, "<3>") == 0)
            << result.strErr.substr(at, 80);
    EXPECT_NE(result.strErr.find("<6>station stopped: stopped by SIGTERM\n"), std::string::npos);
    const std::string record = ReadAll(TodaysRecord(folder));
    EXPECT_EQ(record.rfind("shot,due,released,saved,files,outcome\nstart,", 0), 0u) << record;
    EXPECT_NE(record.find(",stopped by SIGTERM\n"), std::string::npos) << record;
}

// Killed in the middle of a shot and started again: the record goes on
// with a resumption line, the shot caught on its way is settled, and no
// picture name comes twice.
TEST(StationService, AStationKilledInTheMiddleOfAShotGoesOnWithItsRecord) {
    CStationHome home;
    const std::string folder = home.Folder() / "pictures";
    const std::string file = home.Folder() / "station.toml";
    WriteText(file, "folder = \"" + folder +
                        "\"\n[camera]\nbackend = \"simulated\"\n[[window]]\nfrom = \"00:00\"\n"
                        "to = \"24:00\"\ninterval = 2\n");
    // A camera slow enough to be caught in the middle of a shot.
    ASSERT_EQ(home.Run(SHOTLINKER_CLI, {"camera", "set", "processing-ms", "1500"}).nExitCode, 0);
    const std::string record = TodaysRecord(folder);
    {
        CChildProcess first(SHOTLINKER_CLI, {"station", "run", file}, home.Environment());
        ASSERT_TRUE(WaitForFileText(record, ",saved\n", 60s)) << ReadAll(record);
        // The next release: its picture is on its way now.
        const int released = Count(ReadAll(record), "released, on its way");
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (Count(ReadAll(record), "released, on its way") == released &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        first.Signal(SIGKILL);
        first.Wait();
    }
    CChildProcess second(SHOTLINKER_CLI, {"station", "run", file}, home.Environment());
    ASSERT_TRUE(WaitForFileText(record, "resumed,", 60s));
    const int savedBefore = Count(ReadAll(record), ",saved\n");
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (Count(ReadAll(record), ",saved\n") < savedBefore + 2 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Wait(3min).nExitCode, 0);

    const std::string text = ReadAll(record);
    EXPECT_EQ(Count(text, "not saved: the station stopped while it was on its way"), 1) << text;
    EXPECT_EQ(Count(text, "\nresumed,"), 1) << text;
    // Every picture name the record gives as saved is there once.
    std::vector<std::string> names;
    const std::regex savedName(",(IMG_[0-9]+\\.jpg),saved\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), savedName);
         it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << text;
    EXPECT_GE(names.size(), size_t(savedBefore + 2));
}

// The virtual PowerShot through Debian's canon library: shots land; the
// cable comes out during a release and the camera comes back on another
// port; the station finds it there (its file's port has no device any
// more), records the shots it missed meanwhile and the shot the cable cut,
// and goes on.
TEST(StationService, AVirtualPowerShotRepluggedOnAnotherPortIsFoundAgain) {
    gptest::UseVirtualUsb();
    gptest::CVirtualCamera camera("G2");
    CStationHome home;
    const std::string folder = home.Folder() / "pictures";
    const std::string file = home.Folder() / "station.toml";
    WriteText(file, "folder = \"" + folder +
                        "\"\n[camera]\nbackend = \"gphoto2\"\nport = \"usb:001,005\"\n"
                        "[[window]]\nfrom = \"00:00\"\nto = \"24:00\"\ninterval = 4\n");
    const std::string record = TodaysRecord(folder);
    CChildProcess station(SHOTLINKER_CLI, {"station", "run", file}, home.Environment());
    const auto savedCount = [&] { return Count(ReadAll(record), ",saved\n"); };
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 90s;
        while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return savedCount() >= 2; })) << ReadAll(record);
    camera.Set("unplug_during_release", "1");
    ASSERT_TRUE(waitFor([&] { return Count(ReadAll(record), "missed: ") >= 2; }))
        << ReadAll(record);
    camera.Set("port", "usb:001,009");
    camera.Set("unplugged", "0");
    const int savedBefore = savedCount();
    ASSERT_TRUE(waitFor([&] { return savedCount() >= savedBefore + 2; })) << ReadAll(record);
    station.Signal(SIGTERM);
    const CChildResult result = station.Wait(3min);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;

    const std::string text = ReadAll(record);
    EXPECT_GE(Count(text, "not saved: "), 1) << text;
    if (std::getenv("SHOW_RECORD")) std::cerr << text << result.strErr;
    EXPECT_GE(Count(text, "connected to the camera: "), 2) << text;
    EXPECT_NE(text.find(",stopped by SIGTERM\n"), std::string::npos) << text;
    // The pictures saved are on disk and no longer on the card.
    const std::regex savedName(",(IMG_[0-9]+\\.jpg),saved\n");
    int onDisk = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), savedName);
         it != std::sregex_iterator(); ++it)
        onDisk += CTempFolder::FileExists(folder + "/" + Today() + "/" + (*it)[1].str());
    EXPECT_EQ(onDisk, savedCount());
}

}  // namespace
