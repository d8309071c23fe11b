// shotlinker-cli against real cameras: Debian's canon camera library and the
// virtual PowerShot on the virtual USB bus, run as child processes in a
// private home, on a camera that stays on between them and whose card holds
// yesterday's pictures: the picture lands on disk with the settings it was
// taken with and leaves the card, the older ones stay (or stays with
// --keep), --port picks one of two cameras, --debug-logfile has
// libgphoto2's own lines, and a held camera or a setting the camera cannot
// take is said without --trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "ExifTool.h"
#include "JsonValue.h"
#include "RunInTerminal.h"
#include "VirtualCamera.h"
#include "platform/Registry.h"
#include "support/CSmallDisk.h"
#include "support/CTempFolder.h"

namespace {

using Files = std::vector<std::string>;
constexpr auto npos = std::string::npos;

Files Texts(const JsonValue& array) {
    Files texts;
    for (const JsonValue& item : array.items) texts.push_back(item.text);
    return texts;
}

class RealCameraCliTest : public testing::Test {
protected:
    // Runs once, before the first fixture object exists, so the virtual bus is chosen before any
    // m_camera is constructed.
    static void SetUpTestSuite() { gptest::UseVirtualUsb(); }

    // Takes the list by value, so putting the command word in front leaves the caller's list
    // alone: {"--keep"} runs as "capture --keep".
    CChildResult Capture(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "capture");
        return m_world.Run(arguments);
    }

    RealCameraCliTest() {
        // Yesterday's IMG_0041 to IMG_0043 (1/250 s, f/4.0) are on the card.
        m_camera.Set("card_pictures", "3");
        m_camera.Set("first_file_number", "41");
    }
    Files WithOld(const Files& added) const {
        Files files = m_old;
        files.insert(files.end(), added.begin(), added.end());
        std::sort(files.begin(), files.end());
        return files;
    }

    CCliWorld m_world;
    gptest::CVirtualCamera m_camera;
    const Files m_old = {"DCIM/100CANON/IMG_0041.JPG", "DCIM/100CANON/IMG_0042.JPG",
                         "DCIM/100CANON/IMG_0043.JPG"};
};

TEST_F(RealCameraCliTest, AShotLandsOnDiskAsTheCardHeldItAndLeavesTheCard) {
    const CChildResult run = Capture({"--backend", "gphoto2", "--mode", "Manual", "--tv", "1/60",
                                      "--av", "8.0", "--iso", "400"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("Camera: libgphoto2\n"), npos) << run.strOut;
    ASSERT_EQ(m_world.FilesInHome(), Files{InToday("IMG_0001.jpg")});
    EXPECT_EQ(m_camera.CardFiles(), m_old) << "the shot deleted once safely on disk, no other";
    EXPECT_TRUE(m_camera.Saw("delete D:\\DCIM\\100CANON\\IMG_0044.JPG"));

    if (!HaveExifTool()) GTEST_SKIP() << "exiftool is not installed";
    auto tags = ExifTags(m_world.Home() + "/" + InToday("IMG_0001.jpg"),
                         {"ExposureTime", "FNumber", "ISO"});
    EXPECT_EQ(tags["ExposureTime"], "1/60") << "the shot just taken, not yesterday's 1/250";
    EXPECT_EQ(tags["FNumber"], "8.0");
    EXPECT_EQ(tags["ISO"], "400");
}

// The camera stays on between two processes: its numbering goes on, and the
// second shot is saved as the second picture.
TEST_F(RealCameraCliTest, TwoProcessesInARowEachSaveTheirOwnShot) {
    for (const char* name : {"IMG_0001.jpg", "IMG_0002.jpg"}) {
        const CChildResult run = Capture({"--backend", "gphoto2"});
        ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
        EXPECT_NE(run.strOut.find(name), npos) << run.strOut;
    }
    EXPECT_EQ(m_world.FilesInHome(), (Files{InToday("IMG_0001.jpg"), InToday("IMG_0002.jpg")}));
    EXPECT_TRUE(m_camera.Saw("delete D:\\DCIM\\100CANON\\IMG_0045.JPG"));
    EXPECT_EQ(m_camera.CardFiles(), m_old);
}

TEST_F(RealCameraCliTest, KeepLeavesTheShotOnTheCardAndTheFilesAreTheSame) {
    const CChildResult run =
        Capture({"--backend", "gphoto2", "--keep", "--size-quality", "ccd raw"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    ASSERT_EQ(m_world.FilesInHome(), (Files{InToday("IMG_0001.crw"), InToday("IMG_0001.thm")}));
    ASSERT_EQ(m_camera.CardFiles(),
              WithOld({"DCIM/100CANON/CRW_0044.CRW", "DCIM/100CANON/CRW_0044.THM"}));
    const std::string home = m_world.Home() + "/";
    EXPECT_EQ(gptest::ReadFileBytes(home + InToday("IMG_0001.crw")),
              m_camera.CardFile("DCIM/100CANON/CRW_0044.CRW"));
    EXPECT_EQ(gptest::ReadFileBytes(home + InToday("IMG_0001.thm")),
              m_camera.CardFile("DCIM/100CANON/CRW_0044.THM"));
}

TEST_F(RealCameraCliTest, TheProgramsStoredChoiceToKeepShotsHoldsHereToo) {
    {
        platform::CScopedRegistry registry({"", m_world.UserHive()});
        platform::HKEY key = nullptr;
        ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER,
                                           "SOFTWARE\\OrvalentSystems\\ShotLinker\\Camera",
                                           platform::KEY_ALL_ACCESS, &key),
                  platform::ERROR_SUCCESS);
        const uint32_t keep = 1;
        platform::RegSetValueEx(key, "KeepOnCard", platform::REG_DWORD, &keep, sizeof keep);
        platform::RegCloseKey(key);
    }
    const CChildResult run = Capture({"--backend", "gphoto2"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(m_world.FilesInHome(), Files{InToday("IMG_0001.jpg")});
    EXPECT_EQ(m_camera.CardFiles(), WithOld({"DCIM/100CANON/IMG_0044.JPG"}));
}

TEST_F(RealCameraCliTest, APreviewLeavesNothingOnTheCardEvenWithKeep) {
    const CChildResult run = Capture({"--backend", "gphoto2", "--keep", "--preview"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_TRUE(m_world.FilesInHome().empty());
    EXPECT_EQ(m_camera.CardFiles(), m_old);
}

TEST_F(RealCameraCliTest, PortPicksOneOfTwoCameras) {
    gptest::CVirtualCamera second("Pro90");
    CChildResult run = Capture({"--port", "usb:001,006"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("Connected to camera - PowerShot Pro90 IS"), npos) << run.strOut;
    EXPECT_TRUE(second.Saw("shot IMG_0001"));
    EXPECT_FALSE(m_camera.Saw("shot IMG_0044"));

    run = Capture({"--port", "usb:002,001"});
    EXPECT_EQ(run.nExitCode, 3);
    EXPECT_NE(run.strErr.find("No camera found on port usb:002,001."), npos) << run.strErr;
    EXPECT_NE(run.strErr.find("no camera: no camera answered on port usb:002,001"), npos)
        << run.strErr;
    // A USB port names no serial connection, and no camera layer's names.
    for (const char* wrong : {"serial", "llsdk", "DEVICE_NOT_FOUND"})
        EXPECT_EQ(run.strErr.find(wrong), npos) << run.strErr;

    for (const char* wrong : {"001,006", "disk:/tmp"}) {
        run = Capture({"--port", wrong});
        EXPECT_EQ(run.nExitCode, 2) << wrong;
        EXPECT_NE(run.strErr.find("unknown --port value"), npos) << run.strErr;
    }
    run = Capture({"--port", "usb:001,006", "--backend", "simulated"});
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find("cannot go with --backend simulated"), npos) << run.strErr;
}

TEST_F(RealCameraCliTest, DebugLogfileHoldsLibgphoto2sLinesAndOurs) {
    const std::string log = m_world.Home() + "/debug.log";
    const CChildResult run = Capture({"--backend", "gphoto2", "--debug-logfile", log});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    std::ifstream in(log);
    std::stringstream text;
    // A log that is missing or empty leaves the text empty, and the searches below then fail as
    // ordinary checks.
    text << in.rdbuf();
    const std::string lines = text.str();
    EXPECT_NE(lines.find("ShotLinker: debug log starts"), npos);
    EXPECT_NE(lines.find("libgphoto2 debug canon"), npos) << "the camera library's own lines";
    EXPECT_NE(lines.find("ShotLinker: psEVENT_FULLVIEW_ON_RELEASE"), npos) << "and ours";
    EXPECT_NE(lines.find("ShotLinker: debug log ends"), npos);
    EXPECT_EQ(run.strErr.find("psEVENT"), npos) << "trace lines stay off stderr without --trace";

    const CChildResult refused =
        Capture({"--backend", "gphoto2", "--debug-logfile", "/nonexistent/dir/debug.log"});
    EXPECT_EQ(refused.nExitCode, 2);
    EXPECT_NE(refused.strErr.find("cannot write the debug log /nonexistent/dir/debug.log"), npos)
        << refused.strErr;
}

TEST_F(RealCameraCliTest, AHeldCameraAndSettingsItCannotTakeAreSaidWithoutTrace) {
    // A setting the camera cannot take does not fail the shot: the exit code stays 0 and the
    // notice goes to stdout.
    CChildResult run = Capture({"--backend", "gphoto2", "--white-balance", "Tungsten"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("Not applied to this camera: white balance"), npos) << run.strOut;

    // Another process holds the camera for as long as this lock is held.
    const int fd = open((m_camera.Folder() + "/usb.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open file, so another process that opens the same file and asks for
    // the lock is refused until the descriptor is closed. It therefore has to stay open across the
    // whole run below.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    run = Capture({"--backend", "gphoto2"});
    close(fd);
    EXPECT_EQ(run.nExitCode, 3);
    EXPECT_NE(run.strErr.find("The camera is in use by another program"), npos) << run.strErr;
}

// cameras lists what is on the bus as gphoto2 --auto-detect does, without
// opening any of them.
TEST_F(RealCameraCliTest, CamerasListsTheSupportedCamerasOnUsbWithoutConnecting) {
    gptest::CVirtualCamera second("Pro90");
    const CChildResult text = m_world.Run({"cameras"});
    ASSERT_EQ(text.nExitCode, 0) << text.strErr;
    EXPECT_EQ(text.strOut,
              "Model               Port\n"
              "PowerShot G2        usb:001,005\n"
              "PowerShot Pro90 IS  usb:001,006\n");
    const CChildResult json = m_world.Run({"cameras", "--json"});
    std::string error;
    const std::optional<JsonValue> cameras = ParseJson(json.strOut, &error);
    ASSERT_TRUE(cameras) << error << json.strOut;
    ASSERT_EQ(cameras->items.size(), 2u);
    EXPECT_EQ(cameras->items[1]["model"].text, "PowerShot Pro90 IS");
    EXPECT_EQ(cameras->items[1]["port"].text, "usb:001,006");
    // The bus was listed; no camera was opened.
    for (const gptest::CVirtualCamera* camera : {&m_camera, &second})
        for (const std::string& command : camera->Commands())
            EXPECT_EQ(command, "port list") << camera->Folder();

    m_camera.Set("unplugged", "1");
    second.Set("unplugged", "1");
    const CChildResult none = m_world.Run({"cameras"});
    EXPECT_EQ(none.nExitCode, 0);
    EXPECT_EQ(none.strOut, "No supported camera found on USB.\n");
    EXPECT_EQ(m_world.Run({"cameras", "--json"}).strOut, "[]\n");
}

// What the card holds (shots kept there, say) is listed, and downloaded
// into the dated tree at the next numbers, a raw picture with its
// thumbnail, byte for byte; nothing leaves the card unless asked and saved.
TEST_F(RealCameraCliTest, CardListAndGetTakeWhatTheCameraHolds) {
    // Every file on the card is counted here: a card of this test's shots.
    m_camera.Set("card_pictures", "0");
    m_camera.Set("first_file_number", "1");
    ASSERT_EQ(Capture({"--backend", "gphoto2", "--keep"}).nExitCode, 0);
    ASSERT_EQ(Capture({"--backend", "gphoto2", "--keep", "--size-quality", "ccd raw"}).nExitCode,
              0);
    const Files card = {"DCIM/100CANON/CRW_0002.CRW", "DCIM/100CANON/CRW_0002.THM",
                        "DCIM/100CANON/IMG_0001.JPG"};
    ASSERT_EQ(m_camera.CardFiles(), card);

    const CChildResult list = m_world.Run({"card", "list"});
    ASSERT_EQ(list.nExitCode, 0) << list.strErr;
    EXPECT_NE(list.strOut.find("/DCIM/100CANON/IMG_0001.JPG  "), npos) << list.strOut;
    EXPECT_NE(list.strOut.find("/DCIM/100CANON/CRW_0002.CRW  "), npos) << list.strOut;
    const CChildResult json = m_world.Run({"card", "list", "--json"});
    std::string error;
    const std::optional<JsonValue> files = ParseJson(json.strOut, &error);
    ASSERT_TRUE(files) << error << json.strOut;
    bool sawJpeg = false;
    for (const JsonValue& file : files->items) {
        if (file["name"].text != "IMG_0001.JPG") continue;
        sawJpeg = true;
        EXPECT_EQ(file["path"].text, "/DCIM/100CANON/IMG_0001.JPG");
        EXPECT_EQ(file["size"].kind, JsonValue::Kind::kNumber);
        EXPECT_EQ(file["size"].number, m_camera.CardFile("DCIM/100CANON/IMG_0001.JPG").size());
    }
    EXPECT_TRUE(sawJpeg) << json.strOut;

    const Files before = m_world.FilesInHome();
    CChildResult get = m_world.Run({"card", "get", "--all"});
    ASSERT_EQ(get.nExitCode, 0) << get.strOut << get.strErr;
    Files expected = before;
    for (const char* name : {"IMG_0003.crw", "IMG_0003.thm", "IMG_0004.jpg"})
        expected.push_back(InToday(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_world.FilesInHome(), expected);
    const std::string home = m_world.Home() + "/";
    EXPECT_EQ(gptest::ReadFileBytes(home + InToday("IMG_0003.crw")),
              m_camera.CardFile("DCIM/100CANON/CRW_0002.CRW"));
    EXPECT_EQ(gptest::ReadFileBytes(home + InToday("IMG_0003.thm")),
              m_camera.CardFile("DCIM/100CANON/CRW_0002.THM"));
    EXPECT_EQ(gptest::ReadFileBytes(home + InToday("IMG_0004.jpg")),
              m_camera.CardFile("DCIM/100CANON/IMG_0001.JPG"));
    EXPECT_NE(get.strOut.find("Saved image ~/" + InToday("IMG_0004.jpg") +
                              ", 172KB (from /DCIM/100CANON/IMG_0001.JPG)\n"),
              npos)
        << get.strOut;
    EXPECT_EQ(m_camera.CardFiles(), card) << "nothing deleted unless asked";

    // One picture by name, deleted once saved.
    get = m_world.Run({"card", "get", "img_0001.jpg", "--delete", "--json"});
    ASSERT_EQ(get.nExitCode, 0) << get.strErr;
    const std::optional<JsonValue> got = ParseJson(get.strOut, &error);
    ASSERT_TRUE(got) << error << get.strOut;
    ASSERT_EQ(got->items.size(), 1u);
    EXPECT_EQ(got->items[0]["card"].text, "/DCIM/100CANON/IMG_0001.JPG");
    EXPECT_EQ(Texts(got->items[0]["files"]), Files{home + InToday("IMG_0005.jpg")});
    EXPECT_TRUE(got->items[0]["deleted"].boolean);
    EXPECT_EQ(m_camera.CardFiles(),
              (Files{"DCIM/100CANON/CRW_0002.CRW", "DCIM/100CANON/CRW_0002.THM"}));

    // A name the card does not hold gets nothing at all.
    const size_t saved = m_world.FilesInHome().size();
    get = m_world.Run({"card", "get", "CRW_0002.CRW", "IMG_0009.JPG"});
    EXPECT_EQ(get.nExitCode, 2);
    EXPECT_NE(get.strErr.find("the card holds no picture IMG_0009.JPG"), npos) << get.strErr;
    EXPECT_EQ(m_world.FilesInHome().size(), saved);
    EXPECT_EQ(m_world.Run({"card", "get"}).nExitCode, 2) << "names or --all";

    // A camera that refuses the delete keeps the picture, which is saved.
    m_camera.Set("refuse_delete", "1");
    get = m_world.Run({"card", "get", "--all", "--delete"});
    EXPECT_EQ(get.nExitCode, 1);
    EXPECT_NE(get.strErr.find("/DCIM/100CANON/CRW_0002.CRW: saved, but not deleted from the card"),
              npos)
        << get.strErr;
    EXPECT_EQ(m_world.FilesInHome().size(), saved + 2);
    EXPECT_EQ(m_camera.CardFiles().size(), 2u);

    // On a terminal the download draws its progress.
    const CChildResult shown =
        RunInTerminal(SHOTLINKER_CLI, {"card", "get", "CRW_0002.CRW"}, m_world.Environment());
    EXPECT_EQ(shown.nExitCode, 0) << shown.strOut;
    EXPECT_NE(shown.strOut.find("\r[##############################] 100%"), npos) << shown.strOut;
    EXPECT_NE(shown.strOut.find("Saved image ~/"), npos) << shown.strOut;

    // No camera: exit 3.
    m_camera.Set("unplugged", "1");
    get = m_world.Run({"card", "list"});
    EXPECT_EQ(get.nExitCode, 3);
    EXPECT_EQ(get.strErr.rfind("shotlinker-cli: no camera: ", 0), 0u) << get.strErr;
}

// A picture taken days ago goes where a shot of that day went: the folder of
// the day the camera says it was taken.
TEST_F(RealCameraCliTest, CardGetFilesAPictureInTheFolderOfItsDay) {
    ASSERT_EQ(Capture({"--backend", "gphoto2", "--keep", "-q"}).nExitCode, 0);
    ASSERT_EQ(m_camera.CardFiles(), WithOld({"DCIM/100CANON/IMG_0044.JPG"}));
    // 2026-07-14 12:00 UTC: the 14th in every time zone.
    const std::time_t taken = 1784030400;
    std::filesystem::last_write_time(m_camera.Card() / "DCIM/100CANON/IMG_0044.JPG",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::system_clock::from_time_t(taken)));
    const CChildResult get = m_world.Run({"card", "get", "IMG_0044.JPG"});
    ASSERT_EQ(get.nExitCode, 0) << get.strErr;
    EXPECT_EQ(m_world.FilesInHome(),
              (Files{"V1Azudar/2026/07/IMG_0001.jpg", InToday("IMG_0001.jpg")}));
    EXPECT_EQ(gptest::ReadFileBytes(m_world.Home() + "/V1Azudar/2026/07/IMG_0001.jpg"),
              m_camera.CardFile("DCIM/100CANON/IMG_0044.JPG"));
}

// A full disk or a cable pulled half way saves nothing under a picture's name
// and deletes nothing from the card, even with --delete.
TEST_F(RealCameraCliTest, CardGetThatCannotSaveKeepsThePictureOnTheCard) {
    ASSERT_EQ(Capture({"--backend", "gphoto2", "--keep", "--size-quality", "ccd raw"}).nExitCode,
              0);
    const Files card = m_camera.CardFiles();
    const std::string folder = m_world.Home() + "/small";
    const CSmallDisk disk(folder, 1 << 20);  // a CRW is about 5 MB
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    const CChildResult get = m_world.Run({"card", "get", "--all", "--delete", "--folder", folder});
    EXPECT_EQ(get.nExitCode, 1) << get.strOut << get.strErr;
    EXPECT_NE(get.strErr.find(".CRW: Error: disk full; it stays on the card"), npos) << get.strErr;
    EXPECT_EQ(get.strErr.find("psError"), npos) << "trace lines only with -v";
    EXPECT_EQ(m_camera.CardFiles(), card);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) {
            EXPECT_NE(name.find(".partial"), npos) << name << " stands under a picture name";
        }
    }

    m_camera.Set("unplug_during_download", "1");
    const CChildResult cut = m_world.Run({"card", "get", "--all", "--delete"});
    EXPECT_EQ(cut.nExitCode, 1) << cut.strOut << cut.strErr;
    EXPECT_NE(cut.strErr.find(".CRW: "), npos) << cut.strErr;
    EXPECT_NE(cut.strErr.find("; it stays on the card"), npos) << cut.strErr;
    Files pictures;
    for (const std::string& file : m_world.FilesInHome())
        if (file.rfind("V1Azudar/", 0) == 0) pictures.push_back(file);
    EXPECT_EQ(pictures, (Files{InToday("IMG_0001.crw"), InToday("IMG_0001.thm")}))
        << "only the shot's own files";
    EXPECT_EQ(m_camera.CardFiles(), card);
}

// A cable pulled during the release is a lost connection in the sequence's
// record too, in the program's words for it, not a bare exception code.
TEST_F(RealCameraCliTest, ACablePulledDuringATimeLapseReleaseIsRecordedAsALostConnection) {
    m_camera.Set("unplug_during_release", "1");
    const CChildResult run =
        m_world.Run({"timelapse", "--backend", "gphoto2", "--shots", "2", "--interval", "0"});
    EXPECT_NE(run.nExitCode, 0);
    EXPECT_NE(run.strErr.find("ERROR: USB connection to camera lost."), npos) << run.strErr;
    std::string record;
    for (const std::string& file : m_world.FilesInHome())
        if (file.find("/TimeLapse-") != npos)
            record = CTempFolder::ReadFile(m_world.Home() + "/" + file);
    EXPECT_NE(record.find(",not saved: USB connection to camera lost.\n"), npos) << record;
    EXPECT_EQ(record.find("PowerShot SDK Exception"), npos) << record;
    EXPECT_EQ(m_camera.CardFiles(), m_old) << "nothing was taken, nothing lost";
}

// The card's free space, as the camera tells it through the canon camera
// library, in the plan check before the first shot: kept shots must all fit,
// shots that leave the card once saved need room for one.
TEST_F(RealCameraCliTest, ATimeLapseSaysBeforeItsFirstShotWhenTheCardCannotHoldIt) {
    // The arithmetic of free space on an empty card.
    m_camera.Set("card_pictures", "0");
    const std::vector<std::string> sequence = {
        "timelapse",  "--backend", "gphoto2",        "--shots",     "2",
        "--interval", "0",         "--size-quality", "Small/Normal"};
    // Each shot leaves the card once saved: one must fit. Two small normal
    // shots are about 90 KB.
    m_camera.Set("card_kb", "60");
    CChildResult run = m_world.Run(sequence);
    EXPECT_EQ(run.strErr.find("camera's card"), npos) << run.strErr;
    EXPECT_TRUE(m_camera.CardFiles().empty());
    m_camera.Set("card_kb", "30");
    run = m_world.Run(sequence);
    EXPECT_NE(run.strErr.find("warning: The pictures will not fit on the camera's card: a shot of "
                              "about 45 KB (typical) needs room there until it is saved, 30 KB "
                              "free."),
              npos)
        << run.strErr;

    // Kept shots must all fit.
    m_camera.Set("card_kb", "60");
    std::vector<std::string> keep = sequence;
    keep.push_back("--keep");
    run = m_world.Run(keep);
    EXPECT_NE(run.strErr.find("warning: The pictures will not fit on the camera's card: 2 shots "
                              "of about 45 KB (typical) need 90 KB, 60 KB free."),
              npos)
        << run.strErr;
}

}  // namespace
