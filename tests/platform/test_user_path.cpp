// What the user reads and types: host paths with ~ for the home folder,
// turned back into the drive-letter paths the program keeps.
#include <gtest/gtest.h>

#include <string>

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

class UserPath : public ::testing::Test {
protected:
    void SetUp() override {
        CDriveTable table = CDriveTable::FromEnvironment();
        table.Map('D', "/media/card");
        table.Map('E', m_env.Home() + "/cards/e");  // a drive inside the home folder
        SetDrives(table);
    }
    CIsolatedEnvironment m_env;
};

TEST_F(UserPath, ShownAsTheHostPathWithATildeForHome) {
    const std::string home = m_env.Home();
    const struct {
        std::string drivePath;
        std::string shown;
    } cases[] = {
        {"C:\\V1Azudar\\2026\\07\\IMG_0001.jpg", "~/V1Azudar/2026/07/IMG_0001.jpg"},
        {"C:\\V1Azudar\\2026\\07\\IMG_0001.", "~/V1Azudar/2026/07/IMG_0001."},  // a stem
        {"C:\\V1Azudar\\", "~/V1Azudar/"},  // a folder keeps its final separator
        {"C:\\V1Azudar", "~/V1Azudar"},
        {"C:\\", "~/"},
        {"C:", "~"},
        {"Z:\\media\\photos", "/media/photos"},
        {"Z:" + home + "2\\x", home + "2/x"},  // a sibling of home is no part of it
        {"d:\\DCIM\\IMG_0001.JPG", "/media/card/DCIM/IMG_0001.JPG"},
        {"E:\\shots", "~/cards/e/shots"},
        {"Q:\\Photos", "Q:\\Photos"},                      // a drive that maps nowhere
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},  // no host path
        {"", ""},
    };
    for (const auto& c : cases) {
        SetLastError(7);
        EXPECT_EQ(ToUserPath(c.drivePath), c.shown) << c.drivePath;
        EXPECT_EQ(GetLastError(), 7u) << "showing a path leaves the last error alone";
    }
}

TEST_F(UserPath, HomeAtTheRootGetsNoTilde) {
    setenv("HOME", "/", 1);
    CDriveTable table;
    table.Map('C', "/");
    table.Map('Z', "/");
    SetDrives(table);
    EXPECT_EQ(ToUserPath("C:\\V1Azudar"), "/V1Azudar");
}

TEST_F(UserPath, TypedPathsBecomeDrivePaths) {
    const std::string home = m_env.Home();
    const struct {
        std::string typed;
        std::string drivePath;
    } cases[] = {
        {"~/Pictures/tether", "C:\\Pictures\\tether"},
        {"~/Pictures/tether/", "C:\\Pictures\\tether\\"},
        {"~", "C:\\"},
        {"  ~/V1Azudar \t", "C:\\V1Azudar"},
        {home + "/Pictures/tether", "C:\\Pictures\\tether"},
        {home + "/a/../b/./c", "C:\\b\\c"},
        {"/media/photos", "Z:\\media\\photos"},
        {"/media/card/DCIM", "D:\\DCIM"},
        {home + "/cards/e/shots", "E:\\shots"},  // the longest drive folder wins
        {"/", "Z:\\"},
        {"C:\\V1Azudar", "C:\\V1Azudar"},  // drive paths as today
        {"d:/Shots", "d:/Shots"},
        {"Relative", "Relative"},
        {"~other/x", "~other/x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUserPath(c.typed), c.drivePath) << c.typed;
}

TEST_F(UserPath, ShownPathTypedBackIsTheSameFolder) {
    for (const char* drivePath : {"C:\\V1Azudar\\2026", "D:\\DCIM", "Z:\\srv\\shots", "E:\\x"}) {
        const std::string back = FromUserPath(ToUserPath(drivePath));
        EXPECT_EQ(ToHostPath(back), ToHostPath(drivePath)) << drivePath << " came back as " << back;
    }
}

}  // namespace
