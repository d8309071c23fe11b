/*
 * Checks the translation of Windows-style paths to host paths and back, the splitting of a path
 * into its parts, and wildcard matching. The drive and host path tests begin with a
 * CIsolatedEnvironment, whose Home and Folder supply the expected results. The translation tests
 * build a table from that environment, add D: and install it with SetDrives first, because
 * ToHostPath and FromHostPath take no table of their own. The splitting and wildcard tests are
 * plain tables of cases that need no setup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

TEST(DriveTable, MapsHomeRootAndDosDeviceLinks) {
    CIsolatedEnvironment env;
    const std::string devices = env.Folder() / "config/ShotLinker/dosdevices";
    std::filesystem::create_directories(devices);
    std::filesystem::create_directories(env.Folder() / "cards/d");
    std::filesystem::create_symlink(env.Folder() / "cards/d", devices + "/d:");
    // Three steps up from dosdevices lead to env.Folder(). The expected folder below is the link's
    // own folder joined to the target text, with the ".." parts left in.
    std::filesystem::create_symlink("../../../cards", devices + "/E:");  // relative target
    std::filesystem::create_symlink("/nowhere", devices + "/c:");        // C: stays the home
    std::filesystem::create_symlink("/tmp", devices + "/not-a-drive");

    const CDriveTable table = CDriveTable::FromEnvironment();
    EXPECT_EQ(table.HostFolder('c'), env.Home());
    EXPECT_EQ(table.HostFolder('Z'), "/");
    EXPECT_EQ(table.HostFolder('D'), env.Folder() / "cards/d");
    EXPECT_EQ(table.HostFolder('e'), devices + "/../../../cards");
    EXPECT_EQ(table.HostFolder('F'), "");
    // The four are C:, Z:, D: and E:. The "c:" link neither replaces the home nor adds an entry,
    // and a link whose name is not a drive is skipped.
    EXPECT_EQ(table.Drives().size(), 4u);
    EXPECT_EQ(ConfigFolder(), env.Folder() / "config/ShotLinker");
}

TEST(DriveTable, ConfigFolderFallsBackToDotConfig) {
    CIsolatedEnvironment env;
    // A relative value counts as no value, so the set and the unset variable lead to the same
    // folder.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(ConfigFolder(), env.Home() + "/.config/ShotLinker");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigFolder(), env.Home() + "/.config/ShotLinker");
}

TEST(HostPath, WindowsPathsMapThroughTheDriveTable) {
    CIsolatedEnvironment env;
    CDriveTable table = CDriveTable::FromEnvironment();
    // The slash at the end must not be doubled: d:\DCIM has to give /media/card/DCIM.
    table.Map('D', "/media/card/");
    SetDrives(table);
    const std::string home = env.Home();

    struct Case {
        const char* path;
        std::string host;
        uint32_t error;
    };
    // A path without a drive lands in the home, and ".." stops at the drive's root, so
    // C:\..\..\etc stays below the home. A letter without a folder (Q:) is an invalid drive, while
    // 1: is an invalid name.
    const Case cases[] = {
        {"C:\\V1Azudar\\2001\\07\\IMG_0001.jpg", home + "/V1Azudar/2001/07/IMG_0001.jpg", 0},
        {"c:\\V1Azudar\\", home + "/V1Azudar", 0},
        {"C:\\", home, 0},
        {"C:", home, 0},
        {"C:/Mixed\\Separators//Twice", home + "/Mixed/Separators/Twice", 0},
        {"\\Images", home + "/Images", 0},
        {"Relative\\Name", home + "/Relative/Name", 0},
        {"C:\\a\\.\\b\\..\\c", home + "/a/c", 0},
        {"C:\\..\\..\\etc", home + "/etc", 0},
        {"Z:\\etc\\passwd", "/etc/passwd", 0},
        {"Z:\\", "/", 0},
        {"d:\\DCIM", "/media/card/DCIM", 0},
        {"C:\\CaseKept\\IMG.JPG", home + "/CaseKept/IMG.JPG", 0},
        {"Q:\\Photos", "", kErrorInvalidDrive},
        {"\\\\server\\share\\x", "", kErrorBadNetPath},
        {"//server/share", "", kErrorBadNetPath},
        {"C:\\IMG_????.jpg", "", kErrorInvalidName},
        {"C:\\a:b", "", kErrorInvalidName},
        {"C:\\a|b", "", kErrorInvalidName},
        {"1:\\x", "", kErrorInvalidName},
        {"", "", kErrorPathNotFound},
    };
    for (const Case& c : cases) {
        // Clears the code of the previous row, which could otherwise satisfy this one.
        SetLastError(0);
        EXPECT_EQ(ToHostPath(c.path), c.host) << c.path;
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
}

TEST(HostPath, HostPathsMapBackThroughTheLongestDriveFolder) {
    CIsolatedEnvironment env;
    CDriveTable table = CDriveTable::FromEnvironment();
    // D: lies inside the folder of C:, so both fit a path below Pictures and the longer folder has
    // to win.
    table.Map('D', env.Home() + "/Pictures");
    SetDrives(table);
    EXPECT_EQ(FromHostPath(env.Home() + "/V1Azudar/2001"), "C:\\V1Azudar\\2001");
    EXPECT_EQ(FromHostPath(env.Home()), "C:\\");
    EXPECT_EQ(FromHostPath(env.Home() + "/Pictures/x/"), "D:\\x");
    // A folder fits only at a separator: "/Pictures" is a textual prefix of "/PicturesOther" but
    // not its parent.
    EXPECT_EQ(FromHostPath(env.Home() + "/PicturesOther"), "C:\\PicturesOther");
    EXPECT_EQ(FromHostPath("/etc/hosts"), "Z:\\etc\\hosts");
    EXPECT_EQ(FromHostPath("/"), "Z:\\");
}

TEST(SplitPath, SplitsDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        CPathParts parts;
    };
    // In each row the four parts joined give the path back. The extension starts at the last dot
    // and keeps it, and a server and share belong to the folder, not the drive.
    const Case cases[] = {
        {"C:\\Images\\2001\\IMG_0012.CRW", {"C:", "\\Images\\2001\\", "IMG_0012", ".CRW"}},
        {"C:", {"C:", "", "", ""}},
        {"D:\\Shots\\", {"D:", "\\Shots\\", "", ""}},
        {"\\\\server\\share\\a.b.c", {"", "\\\\server\\share\\", "a.b", ".c"}},
        {"name", {"", "", "name", ""}},
        {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        const CPathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.strDrive, c.parts.strDrive) << c.path;
        EXPECT_EQ(parts.strDir, c.parts.strDir) << c.path;
        EXPECT_EQ(parts.strName, c.parts.strName) << c.path;
        EXPECT_EQ(parts.strExt, c.parts.strExt) << c.path;
    }
}

TEST(Wildcard, QuestionMarkIsOneCharacterAndStarAnyRunIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A dot is an ordinary character to "?": in IMG_12.j.jpg the four marks take "12.j". The
    // pattern must use up the whole name, so a*b*c fails on the trailing ZZ.
    const Case cases[] = {
        {"IMG_????.???", "IMG_0001.jpg", true},
        {"IMG_????.???", "img_0012.THM", true},
        {"IMG_????.???", "IMG_12.j.jpg", true},
        {"IMG_????.???", "IMG_001.jpg", false},
        {"IMG_????.???", "IMG_00001.jpg", false},
        {"IMG_????.???", "IMG_0001.jpeg", false},
        {"IMG_????.???", "IMG_0001.jp", false},
        {"IMG_????.???", "IMG_abcd.jpg", true},
        {"*", "", true},
        {"*", "anything.at.all", true},
        {"*.jpg", "a.b.JPG", true},
        {"*.jpg", "a.jpg.bak", false},
        {"a*b*c", "aXXbYYbZZc", true},
        {"a*b*c", "aXXbYYcZZ", false},
        {"?", "", false},
        {"", "", true},
        {"", "x", false},
        {"**a", "bba", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

}  // namespace
