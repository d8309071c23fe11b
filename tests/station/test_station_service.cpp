// The station as systemd runs it: the installed units accepted by
// systemd-analyze, the docs' example file run as the user unit's ExecStart
// line runs it, READY, STATUS and WATCHDOG on a NOTIFY_SOCKET of the test's
// own, SIGTERM's end line, and a station killed with SIGKILL in the middle of
// a shot started again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "CChildProcess.h"
#include "CNotifySocket.h"
#include "CStationHome.h"
#include "StationTestFiles.h"
#include "VirtualCamera.h"
#include "support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
    return CTempFolder::ReadFile(path);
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

// The unit's "Key=value" lines: every value a key is given, in order.
std::map<std::string, std::vector<std::string>> UnitKeys(const std::string& unit) {
    std::map<std::string, std::vector<std::string>> keys;
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos)
            continue;
        keys[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
    return keys;
}

// The system unit is hardened (systemd's own measure of exposure, 0 to 10,
// at most 5; a unit without hardening is 9.2), and nothing of it takes the
// camera away: its USB device nodes stay readable and writable whenever the
// devices are restricted, netlink stays for hot-plug events, the home (where
// the pictures usually go) stays writable.
TEST(StationService, TheSystemUnitIsHardenedAndKeepsTheCamera) {
    CStationHome home;
    const std::string prefix = Install(home);
    const std::string unit = ReadAll(prefix + "/lib/systemd/system/shotlinker-station@.service");
    ASSERT_FALSE(unit.empty());
    const std::string instance = home.Folder() / "shotlinker-station@ann.service";
    WriteText(instance, unit);
    CChildProcess security("systemd-analyze",
                           {"security", "--offline=yes", "--threshold=50", instance},
                           home.Environment());
    const CChildResult measured = security.Wait();
    EXPECT_EQ(measured.nExitCode, 0) << measured.strOut << measured.strErr;

    auto keys = UnitKeys(unit);
    auto last = [&keys](const std::string& key) {
        return keys[key].empty() ? std::string() : keys[key].back();
    };
    EXPECT_NE(last("PrivateDevices"), "yes") << "the camera's device node would be hidden";
    const bool restricted = !keys["DeviceAllow"].empty() || last("ProtectClock") == "yes" ||
                            last("DevicePolicy") == "closed" || last("DevicePolicy") == "strict";
    if (restricted) {
        const std::vector<std::string>& allowed = keys["DeviceAllow"];
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), "char-usb_device rw"), allowed.end())
            << unit;
    }
    if (!keys["RestrictAddressFamilies"].empty()) {
        EXPECT_NE(last("RestrictAddressFamilies").find("AF_NETLINK"), std::string::npos);
    }
    EXPECT_NE(last("ProtectSystem"), "strict") << "the pictures' folder would be read-only";
    EXPECT_TRUE(last("ProtectHome").empty() || last("ProtectHome") == "no") << unit;
    EXPECT_EQ(last("SupplementaryGroups"), "plugdev");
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
    // Killed, it holds no lock: status says it is not running, whatever its
    // status file last said, and still tells its last picture.
    const CChildResult status = home.Run(SHOTLINKER_CLI, {"station", "status", file, "--json"});
    EXPECT_EQ(status.nExitCode, 0) << status.strErr;
    EXPECT_NE(status.strOut.find("\"running\": false"), std::string::npos) << status.strOut;
    EXPECT_NE(status.strOut.find("\"connection\": \"the station is not running (it stopped without "
                                 "saying so)\""),
              std::string::npos)
        << status.strOut;
    EXPECT_NE(status.strOut.find("\"last_picture\": \"" + folder + "/" + Today() + "/IMG_"),
              std::string::npos)
        << status.strOut;
    for (const char* key : {"\"next_shot\": null", "\"shots_today\": ", "\"missed_today\": ",
                            "\"free_bytes\": ", "\"days_left\": ", "\"token_file\": \""})
        EXPECT_NE(status.strOut.find(key), std::string::npos) << key << status.strOut;
    CChildProcess second(SHOTLINKER_CLI, {"station", "run", file}, home.Environment());
    ASSERT_TRUE(WaitForFileText(record, "resumed,", 60s));
    const int savedBefore = Count(ReadAll(record), ",saved\n");
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (Count(ReadAll(record), ",saved\n") < savedBefore + 2 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    // Running, status says so, with the shots of the day.
    const CChildResult running = home.Run(SHOTLINKER_CLI, {"station", "status", file});
    EXPECT_EQ(running.nExitCode, 0);
    EXPECT_NE(running.strOut.find("State: running (pid "), std::string::npos) << running.strOut;
    EXPECT_NE(running.strOut.find("Camera: connected: PowerShot G2\n"), std::string::npos)
        << running.strOut;
    EXPECT_NE(running.strOut.find("Today: "), std::string::npos);
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Wait(3min).nExitCode, 0);
    const CChildResult stopped = home.Run(SHOTLINKER_CLI, {"station", "status", file});
    EXPECT_NE(stopped.strOut.find("State: stopped"), std::string::npos) << stopped.strOut;
    EXPECT_NE(stopped.strOut.find("Camera: the station stopped: stopped by SIGTERM\n"),
              std::string::npos)
        << stopped.strOut;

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

// A station on the virtual PowerShot whose next shot reaches the card just
// before the cable comes out; with `buttonShot` a picture is taken with the
// camera's own button while the cable is out. The record once the camera
// is back and a shot after it is saved, and the card's pictures then.
struct CCableCutRun {
    std::string strRecord;
    std::vector<std::string> cardJpegs;
    std::string strLate;       // the picture saved late, "" for none
    std::string strLateBytes;  // what it holds
};

CCableCutRun RunCableCut(bool buttonShot) {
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
    const auto cardJpegs = [&] {
        std::vector<std::string> jpegs;
        for (const std::string& path : camera.CardFiles())
            if (path.size() > 4 && path.substr(path.size() - 4) == ".JPG") jpegs.push_back(path);
        return jpegs;
    };
    EXPECT_TRUE(waitFor([&] { return savedCount() >= 2; })) << ReadAll(record);
    camera.Set("unplug_after_release", "1");
    EXPECT_TRUE(waitFor([&] { return Count(ReadAll(record), "not saved: ") >= 1; }))
        << ReadAll(record);
    EXPECT_EQ(cardJpegs().size(), 1u);
    if (buttonShot && !cardJpegs().empty()) {
        // The camera's own picture, numbered after the cut one, its folder's
        // entry time kept as the camera keeps it.
        const std::filesystem::path cut = camera.Card() / cardJpegs().front();
        const auto folderTime = std::filesystem::last_write_time(cut.parent_path());
        std::filesystem::copy_file(cut, cut.parent_path() / "IMG_0090.JPG");
        std::filesystem::last_write_time(cut.parent_path(), folderTime);
    }
    camera.Set("unplugged", "0");
    const std::string settled = buttonShot ? ",\"shot 3: not fetched: " : ",saved late (";
    const bool back = waitFor([&] { return Count(ReadAll(record), settled) >= 1; });
    const int savedBefore = savedCount();
    const bool goesOn = back && waitFor([&] { return savedCount() >= savedBefore + 1; });
    station.Signal(SIGTERM);
    const CChildResult result = station.Wait(3min);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    const std::string text = ReadAll(record);
    if (std::getenv("SHOW_RECORD")) std::cerr << text << result.strErr;
    EXPECT_TRUE(back && goesOn) << text << result.strErr;
    std::smatch late;
    std::regex_search(text, late, std::regex(",(IMG_[0-9]+\\.jpg),saved late \\("));
    const std::string name = late.empty() ? "" : late[1].str();
    return {text, cardJpegs(), name,
            name.empty() ? "" : ReadAll(folder + "/" + Today() + "/" + name)};
}

// A shot whose picture reached the card just before the cable came out is
// recorded as not saved; at the next connection the station fetches that
// picture from the card, saves it in the day's folder under a name no other
// picture has, records it as saved late and deletes it from the card.
TEST(StationService, APictureTheCableCutIsFetchedFromTheCardAtTheNextConnection) {
    const CCableCutRun run = RunCableCut(false);
    const std::string& text = run.strRecord;
    std::smatch late;
    ASSERT_TRUE(std::regex_search(
        text, late,
        std::regex("\n([0-9]+),[^,]+,[^,]+,[^,]+,(IMG_[0-9]+\\.jpg),saved late "
                   "\\(fetched from the card after the connection came back\\)\n")))
        << text;
    // The same shot was released and recorded as not saved.
    EXPECT_TRUE(
        std::regex_search(text, std::regex("\n" + late[1].str() + ",[^,]+,[^,]+,,,not saved: ")))
        << text;
    // Its picture is a whole JPEG on disk, under a name no other shot has.
    EXPECT_EQ(run.strLate, late[2].str());
    const std::string& bytes = run.strLateBytes;
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    EXPECT_EQ(Count(text, "," + late[2].str() + ","), 1) << text;
    // Fetched and saved, it is no longer on the card.
    EXPECT_TRUE(run.cardJpegs.empty());
}

// A picture taken with the camera's own button while the cable was out
// makes two new pictures for one shot: neither is taken as the shot's, the
// record says why, and both stay on the card.
TEST(StationService, APictureOfTheCamerasOwnButtonIsNeverTakenForTheShotTheCableCut) {
    const CCableCutRun run = RunCableCut(true);
    EXPECT_EQ(Count(run.strRecord, "saved late"), 0) << run.strRecord;
    EXPECT_NE(run.strRecord.find(",\"shot 3: not fetched: the card gained 2 pictures since the "
                                 "camera was last connected, for 1 shot; which is the shot's is "
                                 "not known, so it stays on the card\"\n"),
              std::string::npos)
        << run.strRecord;
    EXPECT_EQ(run.cardJpegs.size(), 2u);
}

}  // namespace
