// shotlinker-cli settings and --version: the stored settings read and
// changed by name, as capture then shoots with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CChildProcess.h"
#include "CCliWorld.h"

namespace {

constexpr auto npos = std::string::npos;

// One world with nothing stored serves both runs, first as text and then as JSON, so the two forms
// are checked against the same defaults.
TEST(CliSettings, ShowListsEveryStoredValueAndTheBackend) {
    CCliWorld world;
    const CChildResult run = world.Run({"settings", "show"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The values in force with nothing stored, as the window shows them.
    for (const char* line : {"ShutterSpeed          1/125\n", "Aperture              2.8\n",
                             "Zoom                  10\n", "ExposureMode          Program\n",
                             "Quality               Large/Fine\n", "ExposureCompensation  0\n",
                             "Flash                 off\n", "YearSubDir            on\n",
                             "DaySubDir             off\n", "BaseDirectory         ~/V1Azudar\n",
                             "Backend               simulated\n"})  // the test world's backend
        EXPECT_NE(run.strOut.find(line), npos) << line << "in:\n" << run.strOut;
    // The loop above looks for eleven lines by their text. The count covers the rest: each newline
    // ends one line of output, so a setting that is added or dropped changes 22 and this number
    // has to follow.
    EXPECT_EQ(std::count(run.strOut.begin(), run.strOut.end(), '\n'), 22);
    // Showing writes nothing.
    EXPECT_EQ(world.StoredSettings(), CStoredSettings{});

    const CChildResult json = world.Run({"settings", "show", "--json"});
    ASSERT_EQ(json.nExitCode, 0);
    // snake_case keys; the zoom and ISO speed are numbers, switches booleans.
    EXPECT_EQ(
        json.strOut.rfind("{\"shutter_speed\": \"1/125\", \"aperture\": \"2.8\", \"zoom\": 10, "
                          "\"iso\": 50, ",
                          0),
        0u)
        << json.strOut;
    EXPECT_NE(json.strOut.find("\"flash\": false, "), npos) << json.strOut;
    // The closing brace and newline are part of the searched text, so backend has to stay the last
    // key and the object has to end its line.
    EXPECT_NE(json.strOut.find(
                  "\"year_sub_dir\": true, \"month_sub_dir\": true, \"day_sub_dir\": "
                  "false, \"base_directory\": \"~/V1Azudar\", \"backend\": \"simulated\"}\n"),
              npos)
        << json.strOut;
}

// Follows one set of values through three stages: the echo printed by set, the stored form, and a
// later capture that is given no options and so has to take them from the store.
TEST(CliSettings, SetTakesValuesAsShownOrTypedAndCaptureShootsWithThem) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    // The pairs mix spellings on purpose. The name exposuremode and the values manual and high are
    // in lower case, 2.5 stands for 2"5, f/8 for 8.0, +0.3 for +1/3, and a switch takes 0 as well
    // as off.
    const CChildResult run = world.Run({"settings",
                                        "set",
                                        "exposuremode",
                                        "manual",
                                        "ShutterSpeed",
                                        "2.5",
                                        "Aperture",
                                        "f/8",
                                        "ExposureCompensation",
                                        "+0.3",
                                        "Flash",
                                        "on",
                                        "Contrast",
                                        "high",
                                        "BaseDirectory",
                                        "~/Pictures/tether",
                                        "YearSubDir",
                                        "off",
                                        "MonthSubDir",
                                        "0",
                                        "Backend",
                                        "simulated"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("ShutterSpeed          2\"5\n"), npos) << run.strOut;
    EXPECT_NE(run.strOut.find("BaseDirectory         ~/Pictures/tether\n"), npos) << run.strOut;

    const CStoredSettings stored = world.StoredSettings();
    // Exposure mode, shutter speed, aperture and compensation are stored as numbers, not as the
    // text shown, so a changed numbering breaks these checks. Contrast is stored as text in its
    // listed spelling: high was typed, High is kept.
    EXPECT_EQ(stored.nExposureMode, 4);
    EXPECT_EQ(stored.nShutterSpeed, 6);          // 2"5
    EXPECT_EQ(stored.nAperture, 13);             // 8.0
    EXPECT_EQ(stored.nExposureCompensation, 7);  // +1/3
    EXPECT_EQ(stored.nFlash, 1);
    EXPECT_EQ(stored.strContrast, "High");
    EXPECT_EQ(stored.strBaseDirectory, "C:\\Pictures\\tether");  // kept in the drive form
    EXPECT_EQ(stored.nYearSubDir, 0);
    EXPECT_EQ(stored.nMonthSubDir, 0);
    EXPECT_NE(world.Run({"settings", "show"}).strOut.find("Backend               simulated\n"),
              npos);

    const CChildResult shot = world.Run({"capture"});
    ASSERT_EQ(shot.nExitCode, 0) << shot.strErr;
    EXPECT_NE(shot.strOut.find("Settings: Manual mode, Tv 2\"5, Av 8.0,"), npos) << shot.strOut;
    // Year and month folders were switched off and day folders are off by default, so the picture
    // lies directly in the chosen folder. Comparing the whole list also shows that no second file
    // was written.
    EXPECT_EQ(world.FilesInHome(), std::vector<std::string>{"Pictures/tether/IMG_0001.jpg"});
}

TEST(CliSettings, BadNamesAndValuesChangeNothing) {
    CCliWorld world;
    // Storing one value first means the final comparison is made against a store that has already
    // been written to, not an untouched one.
    ASSERT_EQ(world.Run({"settings", "set", "Macro", "on"}).nExitCode, 0);
    const CStoredSettings before = world.StoredSettings();
    // Each error is only a piece of the expected message, so a list of accepted values may go on
    // after the part given here.
    const struct {
        std::vector<std::string> pairs;
        std::string error;
    } cases[] = {
        {{"Shutter", "1/250"}, "unknown setting 'Shutter'; accepted: ShutterSpeed, Aperture"},
        {{"ShutterSpeed", "1/7"}, "unknown ShutterSpeed value '1/7'; accepted: Auto, 8\""},
        {{"ISO", "800"}, "unknown ISO value '800'; accepted: 50, 100, 200, 400"},
        {{"Zoom", "129"}, "unknown Zoom value '129'"},
        {{"Flash", "maybe"}, "unknown Flash value 'maybe'; accepted: on, off"},
        {{"Sharpness", "Soft"}, "unknown Sharpness value 'Soft'; accepted: Low, Normal, High"},
        {{"Backend", "canon"}, "unknown Backend value 'canon'; accepted: auto, simulated"},
        // A good pair before a bad one is not stored either.
        {{"ISO", "400", "BaseDirectory", "Q:\\Shots"},
         "Images cannot be saved in this folder:\nQ:\\Shots\nIts drive Q: is not linked"},
        {{"ISO"}, "settings set takes NAME VALUE pairs"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"settings", "set"};
        arguments.insert(arguments.end(), c.pairs.begin(), c.pairs.end());
        const CChildResult run = world.Run(arguments);
        // Refused input ends with 2, while a store that cannot be written ends with 1 in the next
        // test.
        EXPECT_EQ(run.nExitCode, 2) << c.error;
        EXPECT_NE(run.strErr.find(c.error), npos) << c.error << "\nin:\n" << run.strErr;
    }
    // Compared once after all the cases, so a difference here does not tell which of them stored
    // something.
    EXPECT_EQ(world.StoredSettings(), before);
}

// SQLite found but unusable (a library in its name without its functions):
// nothing that needs the settings store crashes or claims to have stored
// anything, and a shot is still taken with the values in force by default.
TEST(CliSettings, WithoutAUsableSqliteNothingClaimsToBeStored) {
    CCliWorld world;
    std::vector<std::string> environment = world.Environment();
    // The loader searches LD_LIBRARY_PATH before the system folders, so the library in this folder
    // is found ahead of an installed one with the same name.
    environment.push_back(std::string("LD_LIBRARY_PATH=") + SHOTLINKER_NOT_SQLITE_DIR);
    // Starts the program directly, because the changed environment has to reach every child
    // process in this test. It is captured by reference, so the vector must outlive the lambda.
    const auto run = [&environment](const std::vector<std::string>& arguments) {
        return CChildProcess(SHOTLINKER_CLI, arguments, environment).Wait();
    };
    const char* const kSaid = "cannot use libsqlite3.so.0";
    // Two different commands that write to the store, each of which has to report the failure
    // itself.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"settings", "set", "ISO", "100"},
          std::vector<std::string>{"camera", "set", "shutter-lag-ms", "0"}}) {
        SCOPED_TRACE(arguments[0]);
        const CChildResult set = run(arguments);
        EXPECT_EQ(set.nExitCode, 1) << set.strOut << set.strErr;
        EXPECT_NE(set.strErr.find(kSaid), npos) << set.strErr;
        EXPECT_NE(set.strErr.find("could not be stored"), npos) << set.strErr;
    }
    // Reading differs from writing here: the library problem is still reported on stderr, but the
    // defaults are printed and the exit code stays 0.
    const CChildResult show = run({"settings", "show"});
    EXPECT_EQ(show.nExitCode, 0) << show.strErr;
    EXPECT_NE(show.strOut.find("ISO                   50\n"), npos) << show.strOut;
    EXPECT_NE(show.strErr.find(kSaid), npos) << show.strErr;
    // Naming the backend on the command line keeps that choice from depending on the store.
    const CChildResult capture = run({"capture", "--backend", "simulated"});
    EXPECT_EQ(capture.nExitCode, 0) << capture.strErr;
    EXPECT_EQ(world.FilesInHome(), std::vector<std::string>{InToday("IMG_0001.jpg")});
}

TEST(CliSettings, VersionIsPrinted) {
    CCliWorld world;
    const CChildResult run = world.Run({"--version"});
    EXPECT_EQ(run.nExitCode, 0);
    // The version macro is joined to its neighbours as adjacent string literals, so it must itself
    // be a string literal.
    EXPECT_EQ(run.strOut, "shotlinker-cli " SHOTLINKER_VERSION "\n");

    // The window program answers without opening a window (no display here).
    const std::string window = std::string(SHOTLINKER_BUILD_DIR) + "/bin/shotlinker";
    // The skip leaves the test at this point, after the command line program has already been
    // checked.
    if (access(window.c_str(), X_OK) != 0) GTEST_SKIP() << "the window program is not built";
    const CChildResult windowRun = world.RunProgram(window, {"--version"});
    EXPECT_EQ(windowRun.nExitCode, 0) << windowRun.strErr;
    EXPECT_EQ(windowRun.strOut, "shotlinker " SHOTLINKER_VERSION "\n");
}

}  // namespace
