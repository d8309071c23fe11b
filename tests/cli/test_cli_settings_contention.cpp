// The settings file under contention: another program holding it locked
// (the sqlite3 shell in a transaction), several runs of shotlinker-cli at
// once, and a settings path that is no file. Whatever happens, no stored
// value is written back to its default, a change that could not be stored
// says so and exits non-zero, and a shot is taken with the stored values or
// not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CChildProcess.h"
#include "CCliWorld.h"

namespace {

using namespace std::chrono_literals;
constexpr auto npos = std::string::npos;
const char* const kHeldNotice = "is held by another program";

// The sqlite3 shell holding the settings file in an exclusive transaction
// from the moment the object is made until Release.
class CHiveHolder {
public:
    explicit CHiveHolder(const CCliWorld& world)
        : m_strRelease(world.Root() + "/release-hive"),
          m_holder("/bin/sh",
                   {"-c",
                    "(echo 'BEGIN EXCLUSIVE;'; echo 'SELECT 42;';"
                    " while [ ! -e \"$1\" ]; do sleep 0.05; done) | sqlite3 \"$0\"",
                    world.UserHive(), m_strRelease},
                   world.Environment()) {
        m_bHolding = m_holder.WaitForOutput("42\n", 30s);
    }
    ~CHiveHolder() { Release(); }
    bool Holding() const { return m_bHolding; }
    void Release() {
        if (m_bReleased) return;
        m_bReleased = true;
        std::ofstream(m_strRelease) << "\n";
        m_holder.Wait();
        std::filesystem::remove(m_strRelease);
    }

private:
    std::string m_strRelease;
    CChildProcess m_holder;
    bool m_bHolding = false;
    bool m_bReleased = false;
};

std::unique_ptr<CChildProcess> Start(const CCliWorld& world,
                                     const std::vector<std::string>& arguments) {
    return std::make_unique<CChildProcess>(SHOTLINKER_CLI, arguments, world.Environment());
}

// The values every test stores first, none of them a default.
CStoredSettings StoreNonDefaults(const CCliWorld& world) {
    EXPECT_TRUE(world.MakeCameraInstant());
    EXPECT_EQ(world.Run({"camera", "set", "model", "PowerShot G1", "owner", "Keeper"}).nExitCode,
              0);
    EXPECT_EQ(world
                  .Run({"settings", "set", "ISO", "200", "Quality", "Small/Normal", "Macro", "on",
                        "Contrast", "High"})
                  .nExitCode,
              0);
    return world.StoredSettings();
}

std::string CameraShown(const CCliWorld& world) {
    const CChildResult show = world.Run({"camera", "show"});
    EXPECT_EQ(show.nExitCode, 0) << show.strErr;
    return show.strOut;
}

// A change while the file is held: stored and exit 0, or not stored and
// exit 1 saying so. Never anything else changed.
void ExpectStoredOrRefused(const CChildResult& run, bool stored, const std::string& what) {
    SCOPED_TRACE(what);
    if (run.nExitCode == 0) {
        EXPECT_TRUE(stored) << "exit 0, but the change is not stored";
        return;
    }
    EXPECT_EQ(run.nExitCode, 1) << run.strErr;
    EXPECT_FALSE(stored) << "it failed, yet the change is stored";
    EXPECT_NE(run.strErr.find("could not be stored"), npos) << run.strErr;
}

TEST(CliSettingsContention, AHeldFileNeverSendsOtherValuesBackToTheirDefaults) {
    CCliWorld world;
    CStoredSettings expected = StoreNonDefaults(world);
    const std::vector<std::string> settingsSet = {"settings", "set", "ISO", "100"};
    const std::vector<std::string> cameraSet = {"camera", "set", "owner", "Changed"};

    // Held for a while: let go as soon as either command says it waited in
    // vain, so what it does after that meets a free file.
    {
        CHiveHolder holder(world);
        ASSERT_TRUE(holder.Holding());
        auto settings = Start(world, settingsSet);
        auto camera = Start(world, cameraSet);
        for (int i = 0; i < 600; ++i)
            if (settings->WaitForError(kHeldNotice, 50ms) ||
                camera->WaitForError(kHeldNotice, 50ms))
                break;
        holder.Release();
        const CChildResult settingsRun = settings->Wait();
        const CChildResult cameraRun = camera->Wait();
        CStoredSettings now = world.StoredSettings();
        ExpectStoredOrRefused(settingsRun, now.nIso == 1, "settings set");  // "100"
        if (now.nIso == 1) expected.nIso = 1;
        EXPECT_EQ(now, expected);
        const std::string shown = CameraShown(world);
        ExpectStoredOrRefused(cameraRun, shown.find("owner: Changed\n") != npos, "camera set");
        EXPECT_NE(shown.find("model: PowerShot G1\n"), npos) << shown;
        EXPECT_NE(shown.find("shutter-lag-ms: 0\n"), npos) << shown;
    }
    // Held past every wait: both fail, say so, and change nothing.
    world.Run({"camera", "set", "owner", "Keeper"});
    expected = world.StoredSettings();
    {
        CHiveHolder holder(world);
        ASSERT_TRUE(holder.Holding());
        auto settings = Start(world, {"settings", "set", "ISO", "400"});
        auto camera = Start(world, cameraSet);
        const CChildResult settingsRun = settings->Wait();
        const CChildResult cameraRun = camera->Wait();
        holder.Release();
        for (const CChildResult* run : {&settingsRun, &cameraRun}) {
            EXPECT_EQ(run->nExitCode, 1) << run->strOut << run->strErr;
            EXPECT_NE(run->strErr.find(kHeldNotice), npos) << run->strErr;
            EXPECT_NE(run->strErr.find("could not be stored"), npos) << run->strErr;
        }
    }
    EXPECT_EQ(world.StoredSettings(), expected);
    const std::string camera = CameraShown(world);
    EXPECT_NE(camera.find("owner: Keeper\n"), npos) << camera;
    EXPECT_NE(camera.find("model: PowerShot G1\n"), npos) << camera;
}

// Runs started together, as a station's scripts or a shell loop do: each
// opens the hive (making its tables on a new file), reads while another
// writes, and waits for locks. Each shot uses the stored values, or the run
// says it could not read them; the one that writes stores or says it could not.
TEST(CliSettingsContention, RunsStartedTogetherShootWithTheStoredValuesOrSayTheyCouldNot) {
    CCliWorld world;
    const CStoredSettings expected = StoreNonDefaults(world);
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<CChildProcess>> captures;
        for (int i = 0; i < 3; ++i) captures.push_back(Start(world, {"capture"}));
        // The same values again: a writer among the readers.
        auto writer =
            Start(world, round % 2 ? std::vector<std::string>{"settings", "set", "Macro", "on"}
                                   : std::vector<std::string>{"camera", "set", "owner", "Keeper"});
        for (auto& capture : captures) {
            const CChildResult run = capture->Wait();
            if (run.nExitCode == 0) {
                EXPECT_NE(run.strOut.find("Camera: simulated camera"), npos) << run.strOut;
                EXPECT_NE(run.strOut.find("Connected to camera - PowerShot G1"), npos)
                    << run.strOut;
                EXPECT_NE(run.strOut.find("ISO 200, Small/Normal,"), npos) << run.strOut;
                EXPECT_NE(run.strOut.find("macro on, contrast High,"), npos) << run.strOut;
            } else {
                EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
                EXPECT_NE(run.strErr.find("could not be read"), npos) << run.strErr;
            }
        }
        const CChildResult written = writer->Wait();
        if (written.nExitCode != 0) {
            EXPECT_EQ(written.nExitCode, 1) << written.strErr;
            EXPECT_NE(written.strErr.find("could not be stored"), npos) << written.strErr;
        }
        ASSERT_EQ(world.StoredSettings(), expected);
    }
    const std::string camera = CameraShown(world);
    EXPECT_NE(camera.find("owner: Keeper\n"), npos) << camera;
    EXPECT_NE(camera.find("shutter-lag-ms: 0\n"), npos) << camera;
}

// A first run on a new settings file, several at once: each makes the
// tables, none takes the others' for a broken file or shoots with defaults.
TEST(CliSettingsContention, RunsStartedTogetherOnANewFileAllStoreTheirValue) {
    for (int round = 0; round < 4; ++round) {
        CCliWorld world;
        std::filesystem::remove(world.UserHive());
        std::vector<std::unique_ptr<CChildProcess>> runs;
        const char* const names[] = {"ISO", "Macro", "Contrast", "Flash"};
        const char* const values[] = {"200", "on", "High", "on"};
        for (int i = 0; i < 4; ++i)
            runs.push_back(Start(world, {"settings", "set", names[i], values[i]}));
        for (auto& run : runs) {
            const CChildResult result = run->Wait();
            EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        }
        const CStoredSettings stored = world.StoredSettings();
        EXPECT_EQ(stored.nIso, 2);
        EXPECT_EQ(stored.nMacro, 1);
        EXPECT_EQ(stored.strContrast, "High");
        EXPECT_EQ(stored.nFlash, 1);
        for (const auto& entry :
             std::filesystem::directory_iterator(world.ConfigHome() + "/ShotLinker"))
            EXPECT_EQ(entry.path().filename().string().find(".broken-"), npos) << entry.path();
    }
}

TEST(CliSettingsContention, ASettingsPathThatIsNoFileIsNeverTakenForAStore) {
    const struct {
        const char* kind;
        std::string said;
    } cases[] = {
        {"folder", "is a folder, not a file"},
        {"fifo", "is a pipe (FIFO), not a file"},
        {"device", "is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CCliWorld world;
        const std::string hive = world.UserHive();
        std::filesystem::remove(hive);
        const std::string kind = c.kind;
        const int made = kind == "folder" ? mkdir(hive.c_str(), 0755)
                         : kind == "fifo" ? mkfifo(hive.c_str(), 0644)
                                          : symlink("/dev/null", hive.c_str());
        ASSERT_EQ(made, 0) << hive;
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"settings", "set", "ISO", "100"},
              std::vector<std::string>{"camera", "set", "owner", "Someone"}}) {
            const CChildResult run = world.Run(arguments);
            EXPECT_EQ(run.nExitCode, 1) << arguments[0] << "\n" << run.strOut << run.strErr;
            EXPECT_NE(run.strErr.find(c.said), npos) << run.strErr;
            EXPECT_NE(run.strErr.find("could not be stored"), npos) << run.strErr;
            // Every line in the program's one form, the settings layer's too.
            std::istringstream lines(run.strErr);
            for (std::string line; std::getline(lines, line);)
                EXPECT_EQ(line.rfind("shotlinker-cli: ", 0), 0u) << line;
        }
        struct stat info {};
        ASSERT_EQ(stat(hive.c_str(), &info), 0);
        const bool unchanged = kind == "folder" ? S_ISDIR(info.st_mode)
                               : kind == "fifo" ? S_ISFIFO(info.st_mode)
                                                : S_ISCHR(info.st_mode);
        EXPECT_TRUE(unchanged) << std::oct << info.st_mode;
        // Shots still work, with the values in force by default.
        const CChildResult capture = world.Run({"capture", "--backend", "simulated"});
        EXPECT_EQ(capture.nExitCode, 0) << capture.strErr;
    }
}

}  // namespace
