// shotlinker-cli capture and camera, run as child processes against the
// simulated camera in a private home and config folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "ExifTool.h"
#include "ExpectInOrder.h"
#include "RunInTerminal.h"
#include "platform/Registry.h"
#include "settings/CSettingsStore.h"
#include "support/CTempFolder.h"

namespace {

using Files = std::vector<std::string>;
// find() and rfind() return this when the text is absent, so below EXPECT_NE(..., npos) means
// "contains" and EXPECT_EQ(..., npos) means "does not contain".
constexpr auto npos = std::string::npos;

// The settings store as the program left it at its last exit.
void WriteStore(const CCliWorld& world, const CStoredSettings& settings) {
    // Declared before the store, so it is still in force when the store opens and writes, and is
    // destroyed after it. It names the user hive of the given world, which is where the child
    // processes of that world find the settings.
    platform::CScopedRegistry registry({"", world.UserHive()});
    CSettingsStore store;
    // A failed ASSERT leaves just this function: the test is marked as failed, but its body runs
    // on with nothing stored.
    ASSERT_TRUE(store.Open());
    store.Write(settings);
}

// Google Test builds a new fixture for each TEST_F, so a test starts with an empty home and its
// first picture is IMG_0001. Within one test the home, the stored settings and the camera
// configuration last from run to run, which is why a second capture gives IMG_0002. The table
// tests that need a fresh camera per row use plain TEST, or make their own CCliWorld inside the
// loop.
class CaptureTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Tests that need the camera to take
    // time set processing-ms afterwards, on top of this.
    void SetUp() override { ASSERT_TRUE(m_world.MakeCameraInstant()); }

    // The list is taken by value because the subcommand is put in front of it; the caller's table
    // rows stay as they are.
    CChildResult Capture(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "capture");
        return m_world.Run(arguments);
    }
    // The value is set by a run of the program itself and has to outlive that process, since the
    // shot is taken by a later one. Call it before the capture it should affect.
    void SetCamera(const std::string& key, const std::string& value) const {
        ASSERT_EQ(m_world.Run({"camera", "set", key, value}).nExitCode, 0) << key << " " << value;
    }
    // FilesInHome() lists paths relative to the home folder; exiftool, ReadFile and the command
    // line need them in full.
    std::string HomePath(const std::string& relative) const {
        return m_world.Home() + "/" + relative;
    }

    CCliWorld m_world;
};

TEST_F(CaptureTest, JpegWithOverridesIsSavedWithThoseSettings) {
    // The negative compensation is joined to its option with "=" here.
    // ValuesInTheFormsPeopleTypeSelectTheirItems passes negative values as separate arguments, so
    // between them the tests hold both forms.
    const CChildResult run =
        Capture({"--mode", "Manual", "--tv", "1/250", "--av", "5.6", "--iso", "200",
                 "--white-balance", "Daylight", "--size-quality", "Medium/Superfine", "--ev=-1",
                 "--flash-ev", "+1 1/3", "--flash", "on"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(m_world.FilesInHome(), Files{InToday("IMG_0001.jpg")});
    // These texts must appear in this order, with other output allowed between them, so a new line
    // in the program's output does not break the test but a swapped step does.
    ExpectInOrder(run.strOut, {"Connecting to camera...\n", "Connected to camera - PowerShot G2\n",
                               "Settings: Manual mode, Tv 1/250, Av 5.6, ISO 200, Medium/Superfine",
                               "Releasing shutter...\n", "Transfering image ....\n",
                               "Saved image ~/" + InToday("IMG_0001.jpg") + ", "});
    EXPECT_EQ(run.strOut.find("Saved to"), npos) << "one line names the file";
    // Not a terminal: no progress bar drawn between the lines.
    EXPECT_EQ(run.strOut.find('\r'), npos);

    // GTEST_SKIP returns from the test, so everything that can be checked without exiftool comes
    // before it. A failure already recorded above still counts: the test is then reported as
    // failed, not as skipped.
    if (!HaveExifTool()) GTEST_SKIP() << "exiftool is not installed";
    auto tags = ExifTags(HomePath(InToday("IMG_0001.jpg")),
                         {"ExposureTime", "FNumber", "ISO", "WhiteBalance", "Quality", "ImageSize",
                          "Model", "ExposureCompensation", "FlashExposureComp", "Flash"});
    EXPECT_EQ(tags["ExposureTime"], "1/250");
    EXPECT_EQ(tags["FNumber"], "5.6");
    EXPECT_EQ(tags["ISO"], "200");
    EXPECT_EQ(tags["WhiteBalance"], "Daylight");
    EXPECT_EQ(tags["Quality"], "Superfine");
    EXPECT_EQ(tags["ImageSize"], "1600x1200");  // the G2's medium size
    EXPECT_EQ(tags["Model"], "Canon PowerShot G2");
    EXPECT_EQ(tags["ExposureCompensation"], "-1");
    // The +1 1/3 given on the command line comes back as one fraction: 1 + 1/3 = 4/3.
    EXPECT_EQ(tags["FlashExposureComp"], "+4/3");
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with". The tag may go on after "On" with details of the flash, which are not
    // compared.
    EXPECT_EQ(tags["Flash"].rfind("On", 0), 0u) << tags["Flash"];
}

TEST_F(CaptureTest, RawShotSavesTheRawFileAndItsThumbnail) {
    SetCamera("model", "PowerShot G1");
    // The quality is typed in lower case on purpose: names are matched without regard to case, and
    // the list spells this one "CCD Raw". No --mode is given, so --tv alone has to move the shot
    // from the stored Program mode to Tv mode, which the note checked below announces.
    const CChildResult run = Capture({"--size-quality", "ccd raw", "--tv", "1/60", "--iso", "100",
                                      "--white-balance", "Tungsten"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // One raw shot leaves two files with the same number: the raw file and a small picture beside
    // it.
    EXPECT_EQ(m_world.FilesInHome(), (Files{InToday("IMG_0001.crw"), InToday("IMG_0001.thm")}));
    EXPECT_NE(run.strOut.find("Settings: Tv mode, Tv 1/60"), npos) << run.strOut;
    EXPECT_NE(run.strOut.find("Saved image ~/" + InToday("IMG_0001.crw") + ", "), npos)
        << run.strOut;
    EXPECT_NE(run.strErr.find("note: --tv shoots in Tv mode (the stored mode is Program)"), npos);

    if (!HaveExifTool()) GTEST_SKIP() << "exiftool is not installed";
    auto raw = ExifTags(HomePath(InToday("IMG_0001.crw")),
                        {"ExposureTime", "ISO", "WhiteBalance", "Quality", "ImageSize", "Model"});
    EXPECT_EQ(raw["Model"], "Canon PowerShot G1");
    EXPECT_EQ(raw["ExposureTime"], "1/60");
    EXPECT_EQ(raw["ISO"], "100");
    EXPECT_EQ(raw["WhiteBalance"], "Tungsten");
    EXPECT_EQ(raw["Quality"], "RAW");
    // The thumbnail carries the exposure data too, so both files of the pair are checked against
    // the same 1/60.
    auto thumbnail = ExifTags(HomePath(InToday("IMG_0001.thm")), {"ImageSize", "ExposureTime"});
    EXPECT_EQ(thumbnail["ImageSize"], "160x120");
    EXPECT_EQ(thumbnail["ExposureTime"], "1/60");
}

TEST_F(CaptureTest, StoredSettingsFillTheShotAndAreNeverWritten) {
    CStoredSettings stored;
    stored.nExposureMode = 2;   // Tv
    stored.nShutterSpeed = 34;  // 1/250, remembered while the Tv list shows Auto
    stored.nQuality = 8;        // Small/Fine
    stored.nWhiteBalance = 3;   // Tungsten
    stored.nZoom = 100;         // past the G2's 0..10
    stored.strContrast = "High";
    stored.strBaseDirectory = "C:\\Shots";
    stored.nYearSubDir = 0;
    stored.nMonthSubDir = 0;
    WriteStore(m_world, stored);

    // No options at all: whatever the shot uses comes from the store. With the year and month
    // folders turned off the picture lands directly in Shots, and the stored drive path C:\Shots
    // is found as Shots in the home folder.
    CChildResult run = Capture({});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(m_world.FilesInHome(), Files{"Shots/IMG_0001.jpg"});
    EXPECT_NE(run.strOut.find("Settings: Tv mode, Tv 1/250, Av Auto, ISO 50, Small/Fine, white "
                              "balance Tungsten"),
              npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("contrast High"), npos);
    // The stored zoom of 100 is held to 10, the last step of this model, for the shot alone. The
    // check of nZoom further down shows that the store still says 100.
    EXPECT_NE(run.strOut.find("zoom 10 of 10 (focal length 7.0 mm)"), npos);

    // Values given on the command line are for this shot only.
    run = Capture({"--tv", "1/500", "--zoom", "0"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(m_world.FilesInHome(), (Files{"Shots/IMG_0001.jpg", "Shots/IMG_0002.jpg"}));
    // Read after both runs, so it covers two ways of leaking into the store: the overrides of the
    // second run (1/500 and zoom 0) and the zoom limited in the first. The values must be the ones
    // written at the top.
    const CStoredSettings after = m_world.StoredSettings();
    EXPECT_EQ(after.nShutterSpeed, 34);
    EXPECT_EQ(after.nZoom, 100);
    EXPECT_EQ(after.nExposureMode, 2);

    if (!HaveExifTool()) GTEST_SKIP() << "exiftool is not installed";
    auto first = ExifTags(HomePath("Shots/IMG_0001.jpg"),
                          {"ExposureTime", "WhiteBalance", "ImageSize", "Contrast"});
    EXPECT_EQ(first["ExposureTime"], "1/250");
    EXPECT_EQ(first["WhiteBalance"], "Tungsten");
    EXPECT_EQ(first["ImageSize"], "640x480");
    EXPECT_EQ(first["Contrast"], "+1");  // how exiftool names High in this maker note
    EXPECT_EQ(ExifTags(HomePath("Shots/IMG_0002.jpg"), {"ExposureTime"})["ExposureTime"], "1/500");
}

// Each row gives a model, the options, a part of the settings line and the note expected on
// stderr. In the row with --av before --tv the limits are still worked out from Tv first, so the
// order on the command line does not matter there. "--tv Auto" asks for no particular speed and
// leaves Program mode alone, without a note. Zoom 50 is cut to 10 on a model with 10 steps but
// kept on one with 128.
TEST(CaptureRules, CameraRulesChangeAskedValuesWithANote) {
    struct Case {
        const char* model;
        std::vector<std::string> arguments;
        const char* settings;
        const char* note;  // "" for none
    } cases[] = {
        {"PowerShot G1",
         {"--mode", "Manual", "--tv", "1/1000", "--av", "2.8"},
         "Manual mode, Tv 1/500, Av 2.8",
         "note: --tv 1/1000 changed to 1/500 by the limits of "
         "the PowerShot G1"},
        {"PowerShot G1",
         {"--mode", "Av", "--av", "2.0", "--zoom", "0"},
         "Av mode, Tv Auto, Av 2.5",
         "note: --av 2.0 changed to 2.5"},
        // Tv first: 1/1000 narrows f/2.8 to 4.0, then f/2.8 slows 1/1000 to 1/800.
        {"PowerShot Pro90 IS",
         {"--mode", "Manual", "--av", "2.8", "--tv", "1/1000"},
         "Manual mode, Tv 1/800, Av 2.8",
         "note: --tv 1/1000 changed to 1/800"},
        {"PowerShot G2",
         {"--av", "4.0", "--tv", "1/60"},
         "Manual mode, Tv 1/60, Av 4.0",
         "note: --tv and --av shoot in Manual mode (the stored mode is Program)"},
        {"PowerShot G2", {"--tv", "Auto"}, "Program mode, Tv Auto, Av Auto", ""},
        {"PowerShot G2",
         {"--zoom", "50"},
         "zoom 10 of 10",
         "note: --zoom 50 is past the wide end of the PowerShot G2 (0 to 10): zoom 10"},
        {"PowerShot Pro90 IS", {"--zoom", "50"}, "zoom 50 of 128", ""},
    };
    for (const Case& c : cases) {
        // A new world per row, so the model and the stored settings of one row cannot reach the
        // next.
        CCliWorld world;
        ASSERT_TRUE(world.MakeCameraInstant());
        ASSERT_EQ(world.Run({"camera", "set", "model", c.model}).nExitCode, 0);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "capture");
        const CChildResult run = world.Run(arguments);
        EXPECT_EQ(run.nExitCode, 0) << c.model << " " << c.settings << "\n" << run.strErr;
        EXPECT_NE(run.strOut.find(c.settings), npos) << c.model << "\n" << run.strOut;
        // A row without a note demands that no note is printed at all; otherwise a change made
        // without need would go unnoticed.
        if (*c.note) {
            EXPECT_NE(run.strErr.find(c.note), npos) << c.settings << "\n" << run.strErr;
        } else {
            EXPECT_EQ(run.strErr.find("note:"), npos) << c.settings << "\n" << run.strErr;
        }
    }
}

TEST_F(CaptureTest, PreviewIsReceivedButNeverSaved) {
    // Raw quality is asked for because a raw shot would otherwise leave two files; the preview
    // must leave none.
    const CChildResult run = Capture({"--preview", "--size-quality", "CCD Raw"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_TRUE(m_world.FilesInHome().empty());
    ExpectInOrder(run.strOut, {"Releasing shutter...\n", "Release mode.\n",
                               "Preview received (not saved)\n", "Summary: "});
    // The search is case-sensitive, so "(not saved)" in the expected line above does not match
    // "Saved".
    EXPECT_EQ(run.strOut.find("Saved"), npos) << run.strOut;

    // A transfer that fails fails the preview, though its picture was shown.
    ASSERT_EQ(m_world.Run({"camera", "fault", "cut-transfer"}).nExitCode, 0);
    const CChildResult cut = Capture({"--preview"});
    EXPECT_EQ(cut.nExitCode, 1);
    EXPECT_NE(cut.strErr.find("the preview failed"), npos) << cut.strErr;
    EXPECT_TRUE(m_world.FilesInHome().empty());
}

// Each row changes one key of the camera configuration and expects an exit code and a status line
// on stdout. For the rows that fail, the reason is looked for on stderr, and a time-lapse with the
// same camera has to end with the same code 3.
TEST_F(CaptureTest, ConnectionFollowsTheCameraConfiguration) {
    struct Case {
        const char* key;
        const char* value;
        int exitCode;
        const char* status;
        const char* reason;  // why it failed, on stderr
    } cases[] = {
        // Only the second attempt, on the serial port, finds it.
        {"port", "serial", 0, "Connected to camera - PowerShot G2\n", ""},
        {"attached", "false", 3, "Error connecting to camera\n",
         "no camera: the simulated camera answered neither on USB nor on the serial port"},
        // A camera without remote release cannot be shot from here.
        {"remote-release", "false", 3, "Error connecting to camera\n",
         "no camera: the camera on USB cannot release its shutter by remote control"},
    };
    for (const Case& c : cases) {
        // The changed key stays in the configuration of its world, so a shared world would carry
        // one row's broken connection into the next.
        CCliWorld world;
        ASSERT_TRUE(world.MakeCameraInstant());
        ASSERT_EQ(world.Run({"camera", "set", c.key, c.value}).nExitCode, 0);
        const CChildResult run = world.Run({"capture"});
        EXPECT_EQ(run.nExitCode, c.exitCode) << c.key << "\n" << run.strErr;
        ExpectInOrder(run.strOut, {"Connecting to camera...\n", c.status});
        if (c.exitCode == 3) {
            EXPECT_NE(run.strErr.find(c.reason), npos) << run.strErr;
            // Said in the user's words, not the camera layers' names.
            for (const char* internal : {"llsdk", "hlsdk", "DEVICE_NOT_FOUND", "NOT_SUPPORTED"})
                EXPECT_EQ(run.strErr.find(internal), npos) << run.strErr;
            EXPECT_TRUE(world.FilesInHome().empty()) << c.key;
            const CChildResult sequence =
                world.Run({"timelapse", "--shots", "2", "--interval", "1"});
            EXPECT_EQ(sequence.nExitCode, 3) << c.key;
        }
    }
}

TEST_F(CaptureTest, BackendIsTheStoredSettingUnlessGivenForTheRun) {
    CChildResult run = Capture({});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The text must be at the very start of the output: the backend is named before anything is
    // said about connecting.
    EXPECT_EQ(run.strOut.rfind("Camera: simulated camera\nConnecting to camera...\n", 0), 0u)
        << run.strOut;

    // The stored setting would look for a real camera; this run does not.
    m_world.StoreBackendSetting("gphoto2");
    run = Capture({"--backend", "simulated"});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("Camera: simulated camera\n", 0), 0u) << run.strOut;
}

// nextExitCode tells the two kinds of fault apart. cut-transfer and usb-lost are used up by the
// shot they spoil, so the second capture gives 0. fail-release stays in force, so the second
// capture gives 1 again, until "camera fault none" clears it.
TEST(CaptureFaults, FaultsActOnLaterRunsAndOneShotFaultsOnlyOnce) {
    struct Case {
        const char* fault;
        int exitCode;
        const char* error;  // on stderr
        bool saved;         // the first shot left its picture
        int nextExitCode;   // the shot after it
    } cases[] = {
        // Damaged pictures are saved as the camera sent them.
        {"corrupt-jpeg", 0, "", true, 0},
        {"corrupt-exif", 0, "", true, 0},
        {"cut-transfer", 1, "Exception Error: USB connection to camera lost.", false, 0},
        {"usb-lost", 1, "ERROR: USB connection to camera lost.", false, 0},
        {"fail-release", 1, "Exception Error: PowerShot SDK Exception (0x02000081)", false, 1},
    };
    for (const Case& c : cases) {
        CCliWorld world;
        ASSERT_TRUE(world.MakeCameraInstant());
        ASSERT_EQ(world.Run({"camera", "fault", c.fault}).nExitCode, 0) << c.fault;
        EXPECT_NE(world.Run({"camera", "show"}).strOut.find(std::string("faults: ") + c.fault),
                  npos)
            << c.fault;

        const CChildResult first = world.Run({"capture"});
        EXPECT_EQ(first.nExitCode, c.exitCode) << c.fault << "\n" << first.strErr;
        EXPECT_NE(first.strErr.find(c.error), npos) << c.fault << "\n" << first.strErr;
        // A failed transfer must not leave a partial file: the folder holds one file or none,
        // depending on the row.
        EXPECT_EQ(world.FilesInHome().size(), c.saved ? 1u : 0u) << c.fault;
        if (c.exitCode != 0) {
            EXPECT_NE(first.strErr.find("nothing was saved"), npos) << c.fault << first.strErr;
        }

        EXPECT_EQ(world.Run({"capture"}).nExitCode, c.nextExitCode) << c.fault;
        // Needed for the lasting faults; after it a third capture must succeed in every row,
        // whatever the first two did.
        ASSERT_EQ(world.Run({"camera", "fault", "none"}).nExitCode, 0);
        EXPECT_NE(world.Run({"camera", "show"}).strOut.find("faults: none"), npos);
        EXPECT_EQ(world.Run({"capture"}).nExitCode, 0) << c.fault;
    }
}

// --folder and --hook are for the run: the stored settings stay as they
// were, and the hook hears of each picture by its path.
TEST_F(CaptureTest, FolderAndHookActForThisRunOnly) {
    const std::string folder = HomePath("tether");
    const std::string seen = HomePath("seen.txt");
    // The shell takes the word after the script, "hook", as $0, so the picture's path, added by
    // the program as the last argument, arrives as $1. The script appends one line per picture,
    // which lets the same file count the calls of both runs below.
    const std::string hook = "sh -c 'printf \"%s\\n\" \"$1\" >> " + seen + "' hook";
    CChildResult run = Capture({"--folder", folder, "--hook", hook});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // "V1Azudar/" has 9 characters, so substr(9) leaves the date folders and the file name. The
    // folder given with --folder takes the place of the base folder, and what lies below it stays
    // the same.
    const std::string picture = "tether/" + InToday("IMG_0001.jpg").substr(9);  // past V1Azudar/
    EXPECT_EQ(m_world.FilesInHome(), (Files{"seen.txt", picture}));
    EXPECT_EQ(CTempFolder::ReadFile(seen), HomePath(picture) + "\n");
    EXPECT_EQ(m_world.StoredSettings(), CStoredSettings{}) << "the folder is not stored";

    // A time-lapse saves there too, its record beside the pictures.
    run = m_world.Run(
        {"timelapse", "--shots", "1", "--interval", "0", "--folder", folder, "--hook", hook});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const std::string second = HomePath("tether/" + InToday("IMG_0002.jpg").substr(9));
    // The line of the first run must still be there: the hook is called once for each picture,
    // with the new one last.
    EXPECT_EQ(CTempFolder::ReadFile(seen), HomePath(picture) + "\n" + second + "\n");
    EXPECT_NE(run.strOut.find("Record: " + HomePath("tether/")), npos) << run.strOut;

    // A folder that cannot hold pictures is refused before connecting.
    run = Capture({"--folder", "/proc/no-pictures"});
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_EQ(run.strOut.find("Connecting"), npos);
    EXPECT_EQ(run.strErr.rfind("shotlinker-cli: --folder /proc/no-pictures: ", 0), 0u)
        << run.strErr;
    // Exactly one newline: the refusal is a single line, with no usage text after it.
    EXPECT_EQ(std::count(run.strErr.begin(), run.strErr.end(), '\n'), 1) << run.strErr;
}

// A hook that fails or hangs is reported; the shot is a success all the same.
TEST_F(CaptureTest, AHookThatFailsOrHangsNeverFailsTheShot) {
    const struct {
        std::vector<std::string> options;
        std::string said;
    } cases[] = {
        {{"--hook", "sh -c 'exit 5'"}, "warning: the hook sh exited with 5 (for "},
        {{"--hook", "sh -c 'sleep 60' hook", "--hook-timeout", "1"},
         "warning: the hook sh was stopped after 1 sec, its time limit (for "},
        {{"--hook", "/nonexistent/upload"},
         "warning: the hook /nonexistent/upload could not be started: No such file"},
    };
    // The home folder is shared by the rows, so the pictures add up: 1, 2, then 3 files. That
    // proves each shot was saved even though its hook failed.
    int shot = 0;
    for (const auto& c : cases) {
        const CChildResult run = Capture(c.options);
        EXPECT_EQ(run.nExitCode, 0) << c.said << "\n" << run.strErr;
        EXPECT_NE(run.strErr.find(c.said), npos) << run.strErr;
        EXPECT_NE(run.strErr.find("the picture is saved"), npos) << run.strErr;
        EXPECT_EQ(m_world.FilesInHome().size(), static_cast<size_t>(++shot));
    }
    // An unclosed quote is an error in the command line, not a failure of the hook, so it ends
    // with code 2 before connecting, where the rows above end with 0 and a warning.
    const CChildResult unclosed = Capture({"--hook", "upload 'open"});
    EXPECT_EQ(unclosed.nExitCode, 2);
    EXPECT_NE(unclosed.strErr.find("--hook 'upload 'open': its quote ' is not closed"), npos)
        << unclosed.strErr;
    EXPECT_EQ(unclosed.strOut.find("Connecting"), npos);
}

TEST_F(CaptureTest, FolderThatCannotBeMadeFailsTheShotWithItsMessage) {
    // A file where the base folder should be.
    std::ofstream(HomePath("V1Azudar")) << "not a folder";
    // The temporary stream above is closed at the end of its statement, so the file is on disk
    // before the child starts.
    const CChildResult run = Capture({});
    EXPECT_EQ(run.nExitCode, 1) << run.strErr;
    EXPECT_NE(run.strErr.find("ERROR: Invalid directory for images:\n~/V1Azudar\n"), npos)
        << run.strErr;
    EXPECT_NE(run.strErr.find("nothing was saved"), npos) << run.strErr;
    // The file in the way must still be there and must be the only one: the program neither
    // replaces it nor saves the picture elsewhere.
    EXPECT_EQ(m_world.FilesInHome(), Files{"V1Azudar"});
}

// Programs shooting into one folder at once all choose the same next number
// at release; each picture still lands under a name of its own, as reported.
TEST_F(CaptureTest, ShootersIntoOneFolderNeverShareAName) {
    // A second between the release and the picture gives the runs time to overlap, so that they
    // compete for the same number.
    SetCamera("processing-ms", "1000");
    constexpr int kShooters = 4;
    // All children are started before the first Wait. Waiting inside the first loop would run them
    // one after another, and they would never compete for a name.
    std::vector<std::unique_ptr<CChildProcess>> children;
    for (int i = 0; i < kShooters; ++i)
        children.push_back(std::make_unique<CChildProcess>(
            SHOTLINKER_CLI, std::vector<std::string>{"capture"}, m_world.Environment()));
    std::set<std::string> saved;
    for (auto& child : children) {
        const CChildResult run = child->Wait();
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        const size_t at = run.strOut.find("Saved image ");
        ASSERT_NE(at, npos) << run.strOut;
        // "Saved image " has 12 characters, so the path starts at at + 12 and ends before the next
        // ", ". With at = 100 and the comma at 140, that is 28 characters from position 112.
        const std::string shown = run.strOut.substr(at + 12, run.strOut.find(", ", at) - at - 12);
        EXPECT_TRUE(saved.insert(shown).second) << shown << " reported twice";
        ASSERT_EQ(shown.rfind("~/", 0), 0u) << shown;
        // substr(1) drops the "~" and keeps the slash, so "~/a.jpg" becomes the home folder
        // followed by "/a.jpg".
        const std::string path = m_world.Home() + shown.substr(1);
        const std::string bytes = CTempFolder::ReadFile(path);
        ASSERT_GT(bytes.size(), 2u) << path;
        // FF D9 is the marker that ends a JPEG stream. A file cut short, or overwritten by a
        // shorter one, would most likely not end with it.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9") << path << " is whole";
    }
    // The children may finish in any order, so the numbers are not tied to a child. What counts is
    // that the folder holds exactly IMG_0001 to IMG_0004.
    Files expected;
    for (int i = 1; i <= kShooters; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        expected.push_back(InToday(name));
    }
    EXPECT_EQ(m_world.FilesInHome(), expected) << "nothing else, nothing partial";
}

TEST_F(CaptureTest, CtrlCDuringTheShotLetsThePictureReachTheDisk) {
    // Time enough between the release and the picture to press Ctrl-C.
    SetCamera("processing-ms", "3000");
    CChildProcess child(SHOTLINKER_CLI, {"capture"}, m_world.Environment());
    // The signal has to come after the release and before the picture. Waiting for this line fixes
    // the first bound, and the 3000 ms set above leaves room for the second.
    ASSERT_TRUE(child.WaitForOutput("Releasing shutter...\n", std::chrono::seconds(30)));
    child.Signal(SIGINT);
    const CChildResult run = child.Wait();
    // 130 is the shell's convention for a run ended by Ctrl-C: 128 plus 2, the number of SIGINT.
    // The run reports the interruption although its picture was saved.
    EXPECT_EQ(run.nExitCode, 130) << run.strErr;
    EXPECT_NE(run.strErr.find("finishing the shot in progress"), npos) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved image "), npos) << run.strOut;
    EXPECT_EQ(m_world.FilesInHome(), Files{InToday("IMG_0001.jpg")});
}

TEST_F(CaptureTest, AReaderThatGoesAwayDoesNotCutTheShotOff) {
    CChildProcess child(SHOTLINKER_CLI, {"capture"}, m_world.Environment());
    // Writing to a pipe whose reader has gone raises SIGPIPE, which ends a process by default. The
    // output is lost to the test, so the exit code and the folder are what is left to judge the
    // run by.
    child.CloseOutput();
    const CChildResult run = child.Wait();
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(m_world.FilesInHome(), Files{InToday("IMG_0001.jpg")});
}

// The counterpart of the '\r' check in the first test: the bar is drawn when the output is a
// terminal and left out when it is a pipe.
TEST_F(CaptureTest, ProgressBarIsDrawnOnATerminal) {
    const CChildResult run = RunInTerminal(SHOTLINKER_CLI, {"capture"}, m_world.Environment());
    ASSERT_EQ(run.nExitCode, 0) << run.strOut;
    EXPECT_NE(run.strOut.find("\r[##############################] 100%"), npos) << run.strOut;
    // The bar is erased before the next line.
    EXPECT_NE(run.strOut.find("100%\r"), npos);
    EXPECT_NE(run.strOut.find("Saved image "), npos);
}

TEST_F(CaptureTest, ValuesInTheFormsPeopleTypeSelectTheirItems) {
    const struct {
        std::vector<std::string> arguments;
        std::string settings;
        std::string compensations;
    } cases[] = {
        {{"--mode", "Manual", "--tv", "2.5", "--av", "f/8", "--ev", "1/3", "--flash-ev", "-1.7"},
         "Settings: Manual mode, Tv 2\"5, Av 8.0,",
         "exposure comp +1/3, flash off, flash comp -1 2/3,"},
        {{"--mode", "Manual", "--tv", "1/250s", "--av", "8", "--ev", "+0.3", "--flash-ev", "1.33"},
         "Settings: Manual mode, Tv 1/250, Av 8.0,",
         "exposure comp +1/3, flash off, flash comp +1 1/3,"},
        {{"--mode", "Av", "--av", "F5.6", "--ev", "-1 2/3", "--flash-ev", "-0"},
         "Settings: Av mode, Tv Auto, Av 5.6,",
         "exposure comp -1 2/3, flash off, flash comp 0,"},
        {{"--mode", "Tv", "--tv", "0.5", "--ev", "2", "--flash-ev", "+2/3"},
         "Settings: Tv mode, Tv 0\"5, Av Auto,",
         "exposure comp +2, flash off, flash comp +2/3,"},
    };
    for (const auto& c : cases) {
        const CChildResult run = Capture(c.arguments);
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_NE(run.strOut.find(c.settings), npos) << c.settings << "\nin:\n" << run.strOut;
        EXPECT_NE(run.strOut.find(c.compensations), npos) << c.compensations << "\nin:\n"
                                                          << run.strOut;
    }
}

// The counterpart of the forms test: a number between two steps is refused rather than rounded.
// --ev 0.5 lies halfway between 1/3 and 2/3, and --tv 3 is not taken for 3"2. Zoom 129 is refused
// because it is past the range of any model, while 50 is accepted and later limited to the
// connected model.
TEST(CliUsage, BadValuesAreRefusedBeforeConnecting) {
    // 40 characters, past the limit of 31 that the message names.
    const std::string longOwner(40, 'a');
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"capture", "--tv", "1/7"}, "unknown --tv value '1/7'; accepted: Auto, 8\", 6\", 5\""},
        {{"capture", "--av", "f/9"}, "unknown --av value 'f/9'; accepted: Auto, 2.0, 2.2"},
        {{"capture", "--av", "8/1"}, "unknown --av value '8/1'"},
        {{"capture", "--tv", "3"}, "unknown --tv value '3'"},  // 3"2 is the nearest
        {{"capture", "--tv", "1/0"}, "unknown --tv value '1/0'"},
        {{"capture", "--ev", "0.5"}, "unknown --ev value '0.5'"},  // no step of the list
        {{"capture", "--ev", "+2.3"}, "unknown --ev value '+2.3'"},
        {{"capture", "--flash-ev", "1.x"}, "unknown --flash-ev value '1.x'"},
        {{"capture", "--size-quality", "Huge"}, "accepted: CCD Raw, Large/Superfine, Large/Fine"},
        {{"capture", "--ev", "+3"}, "unknown --ev value '+3'; accepted: -2, -1 2/3"},
        {{"capture", "--zoom", "129"}, "unknown --zoom value '129'"},
        {{"capture", "--flash", "maybe"}, "unknown --flash value 'maybe'; accepted: off, on"},
        {{"capture", "--backend", "canon"},
         "unknown --backend value 'canon'; accepted: auto, simulated, gphoto2"},
        {{"capture", "--mode", "Program", "--tv", "1/250"}, "--tv is not used in Program mode"},
        {{"capture", "--mode", "Tv", "--av", "2.8"}, "--av is not used in Tv mode"},
        {{"capture", "--shutter", "1/250"}, "--shutter"},
        {{"timelapse", "--shots", "0", "--interval", "5"},
         "Error: you must specify at least 1 shot in the sequence"},
        {{"timelapse", "--shots", "2", "--interval", "-1"},
         "shotlinker-cli: --interval: Value -1 not in range 0 to 2147483647 (see "},
        {{"timelapse", "--shots", "2"}, "--interval is required"},
        {{"timelapse", "--shots", "2", "--interval", "1", "--iso", "800"},
         "unknown --iso value '800'; accepted: 50, 100, 200, 400"},
        {{"camera", "set", "port", "usb3"}, "unknown port value 'usb3'; accepted: usb, serial"},
        {{"camera", "set", "model", "PowerShot G9"}, "accepted: PowerShot G2, PowerShot G1"},
        {{"camera", "set", "lens", "wide"}, "unknown camera key 'lens'; accepted: model, port"},
        {{"camera", "set", "owner", longOwner}, "up to 31 printable characters"},
        {{"camera", "set", "processing-ms", "-5"}, "a whole number from 0 to 4294967295"},
        {{"camera", "set", "attached"}, "camera set takes KEY VALUE pairs"},
        {{"camera", "fault", "melt"}, "unknown fault 'melt'; accepted: corrupt-jpeg"},
    };
    // One world is enough for the whole table: a refused command must change nothing, so each row
    // starts from the same state, and a single look at the folder at the end covers them all.
    CCliWorld world;
    for (const Case& c : cases) {
        const CChildResult run = world.Run(c.arguments);
        EXPECT_EQ(run.nExitCode, 2) << c.arguments[1] << " " << c.error;
        EXPECT_NE(run.strErr.find(c.error), npos) << c.error << "\nin:\n" << run.strErr;
        EXPECT_EQ(run.strErr.rfind("shotlinker-cli: ", 0), 0u) << run.strErr;
        EXPECT_EQ(run.strOut.find("Connecting"), npos) << c.error;
    }
    EXPECT_TRUE(world.FilesInHome().empty());
}

TEST(CliUsage, HelpDocumentsTheExitCodes) {
    CCliWorld world;
    // Both commands shoot, so they share one set of exit codes and one text about them.
    for (const char* command : {"capture", "timelapse"}) {
        const CChildResult help = world.Run({command, "--help"});
        EXPECT_EQ(help.nExitCode, 0) << command;
        EXPECT_NE(help.strOut.find("Exit codes: 0 success; 1 the shot failed"), npos) << command;
        EXPECT_NE(help.strOut.find("3 no camera"), npos) << command;
        EXPECT_NE(help.strOut.find("130 interrupted"), npos) << command;
    }
    // The camera command shoots nothing: its own codes, none of the shots'.
    const CChildResult camera = world.Run({"camera", "--help"});
    EXPECT_EQ(camera.nExitCode, 0);
    EXPECT_NE(camera.strOut.find("Exit codes: 0 success; 1 the configuration or the fault could "
                                 "not be stored"),
              npos)
        << camera.strOut;
    EXPECT_EQ(camera.strOut.find("the shot failed"), npos);
    EXPECT_EQ(camera.strOut.find("3 no camera"), npos);
    EXPECT_EQ(camera.strOut.find("130 interrupted"), npos);
    EXPECT_NE(world.Run({"camera", "fault", "--help"}).strOut.find("usb-lost"), npos);
}

TEST(CameraCommand, SetStoresEveryPairOrNone) {
    // The camera is not made instant here, so the delays listed by "camera show" below are the
    // ones a new configuration starts with.
    CCliWorld world;
    CChildResult run = world.Run({"camera", "set", "model", "powershot pro90 is", "owner",
                                  "Ann Example", "transfer-kbps", "512", "port", "serial"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The pairs are echoed in the order given, with the model in its proper spelling although it
    // was typed in lower case.
    EXPECT_EQ(run.strOut,
              "model: PowerShot Pro90 IS\nowner: Ann Example\ntransfer-kbps: 512\nport: serial\n");

    // One bad pair: nothing of the command is stored.
    run = world.Run({"camera", "set", "processing-ms", "5", "attached", "perhaps"});
    EXPECT_EQ(run.nExitCode, 2);
    const std::string shown = world.Run({"camera", "show"}).strOut;
    EXPECT_EQ(shown,
              "model: PowerShot Pro90 IS\nport: serial\nattached: true\nremote-release: true\n"
              "shutter-lag-ms: 300\nprocessing-ms: 1500\ntransfer-kbps: 512\n"
              "auto-power-off-ms: 180000\nowner: Ann Example\nfaults: none\n");
    // Without a subcommand, camera shows.
    EXPECT_EQ(world.Run({"camera"}).strOut, shown);
}

}  // namespace
