// A base folder is checked when it is set: one that cannot take pictures is
// refused with the reason, naming it as the user knows it.
#include <sys/stat.h>

#include "StorageFixture.h"
#include "storage/CheckImageFolder.h"
#include "support/CSmallDisk.h"

namespace {

class CheckImageFolderTest : public StorageFixture {};

// A folder need not exist to pass: no level of C:\New\Deeper\Still is there beforehand. The
// spellings vary too, with a closing backslash, forward slashes, a lower-case drive letter, no
// drive at all, and a .. after a folder that does not exist.
TEST_F(CheckImageFolderTest, UsableFoldersPass) {
    std::filesystem::create_directories(m_home / "V1Azudar");
    std::filesystem::create_directories(m_drive / "Shots");
    for (const char* folder : {"C:\\V1Azudar", "C:\\V1Azudar\\", "C:\\New\\Deeper\\Still",
                               "D:\\Shots", "d:/Shots/new", "Relative", "C:\\", "C:\\a\\..\\New"})
        EXPECT_EQ(CheckImageFolder(folder), "") << folder;
}

TEST_F(CheckImageFolderTest, UnusableFoldersAreRefusedWithTheReason) {
    Touch(m_home / "blocker");
    // /proc refuses new folders, also to root.
    platform::CDriveTable drives = platform::Drives();
    // Added to a copy of the table from SetUp, so C: and D: keep their folders; the next test's
    // SetUp installs a table without R: again.
    drives.Map('R', "/proc");
    platform::SetDrives(drives);
    const std::string head = "Images cannot be saved in this folder:\n";
    // Texts are compared whole. They name the host path (C:\blocker becomes ~/blocker), but keep
    // what was typed for an unlinked drive, a network path or a forbidden character. When a parent
    // is at fault, both are named: ~/blocker/2001 fails because of ~/blocker.
    const struct {
        const char* folder;
        std::string text;
    } cases[] = {
        {"", "Please enter the folder in which to save images."},
        {"  ", "Please enter the folder in which to save images."},
        {"C:\\blocker", head + "~/blocker\nIt is a file, not a folder."},
        {"C:\\blocker\\2001",
         head + "~/blocker/2001\nIt cannot be made: ~/blocker is a file, not a folder."},
        {"Q:\\Shots", head + "Q:\\Shots\nIts drive Q: is not linked to any folder (drives other "
                             "than C: and Z: are links in ~/.config/ShotLinker/dosdevices)."},
        {"\\\\server\\share",
         head + "\\\\server\\share\nA network path cannot be used; give a folder of this "
                "computer."},
        {"R:\\Shots", head + "/proc/Shots\nIt cannot be made: you cannot write to /proc (it is "
                             "read-only, or you have no permission)."},
        {"C:\\a|b", head + "C:\\a|b\nA folder name cannot hold : < > \" | ? * or control "
                           "characters."},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckImageFolder(c.folder), c.text) << c.folder;
}

TEST_F(CheckImageFolderTest, AFolderWithoutWritePermissionIsRefused) {
    // Permission bits do not hold root back, so the refusal can only be met without root's rights.
    RunUnprivileged(m_root, [&] {
        std::filesystem::create_directories(m_drive / "Locked");
        // Reading and entering stay allowed; only writing is refused.
        ASSERT_EQ(chmod((m_drive / "Locked").c_str(), S_IRUSR | S_IXUSR), 0);
        const std::string locked = (m_drive / "Locked").string();
        EXPECT_EQ(CheckImageFolder("D:\\Locked"),
                  "Images cannot be saved in this folder:\n" + locked +
                      "\nYou cannot write to it (it is read-only, or you have no permission).");
        chmod((m_drive / "Locked").c_str(), S_IRWXU);
    });
}

// A read-only file system stops root too: a real one, mounted for the test.
TEST_F(CheckImageFolderTest, AFolderOnAReadOnlyFileSystemIsRefused) {
    const std::string card = (m_drive / "card").string();
    CSmallDisk disk(card, 64 * 1024);
    // Not every machine lets a test mount a disk, so this skips with the reason instead of
    // failing.
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    ASSERT_TRUE(disk.MakeReadOnly());
    EXPECT_EQ(CheckImageFolder("D:\\card"),
              "Images cannot be saved in this folder:\n" + card +
                  "\nYou cannot write to it (it is read-only, or you have no permission).");
    // The folder does not exist yet, so its parent decides: the text names card/2001 as wanted and
    // card as refusing.
    EXPECT_EQ(CheckImageFolder("D:\\card\\2001"),
              "Images cannot be saved in this folder:\n" + card +
                  "/2001\nIt cannot be made: you cannot write to " + card +
                  " (it is read-only, or you have no permission).");
}

}  // namespace
