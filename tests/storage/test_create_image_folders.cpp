#include <sys/stat.h>

#include "StorageFixture.h"
#include "storage/CreateImageFolders.h"

namespace {

class CreateImageFoldersTest : public StorageFixture {};

TEST_F(CreateImageFoldersTest, CreatesEveryMissingLevelButTheStem) {
    std::filesystem::create_directories(m_home / "V1Azudar");
    EXPECT_EQ(CreateImageFolders("C:\\V1Azudar\\2001\\01\\IMG_0001."), "");
    EXPECT_TRUE(std::filesystem::is_directory(m_home / "V1Azudar" / "2001" / "01"));
    EXPECT_TRUE(std::filesystem::is_empty(m_home / "V1Azudar" / "2001" / "01"));
    // Again, with everything present.
    EXPECT_EQ(CreateImageFolders("C:\\V1Azudar\\2001\\01\\IMG_0002."), "");
}

TEST_F(CreateImageFoldersTest, StemsThatAreNeitherCheckedNorCreated) {
    Touch(m_home / "blocker");
    const char* stems[] = {
        "\\2001\\01\\IMG_0001.",               // the current drive's root
        "\\\\server\\share\\2001\\IMG_0001.",  // a network path
        "C:\\IMG_0001.",                       // a bare drive
        "IMG_0001.",                           // no folder at all
        "",
    };
    for (const char* stem : stems) EXPECT_EQ(CreateImageFolders(stem), "") << stem;
    EXPECT_FALSE(std::filesystem::exists(m_home / "2001"));
}

struct FailureCase {
    const char* stem;
    const char* want;
};

TEST_F(CreateImageFoldersTest, FailuresNameTheFirstBadPrefix) {
    Touch(m_home / "blocker");
    Touch(m_home / "Shots" / "2001");
    // /proc refuses new folders, also to root.
    platform::CDriveTable drives = platform::Drives();
    drives.Map('R', "/proc");
    platform::SetDrives(drives);

    const FailureCase cases[] = {
        // The texts name each folder by its host path (a drive that maps
        // nowhere has none).
        {"C:\\blocker\\2001\\IMG_0001.", "Invalid directory for images:\n~/blocker"},
        {"C:\\Shots\\2001\\01\\IMG_0001.", "Invalid directory for images:\n~/Shots/2001"},
        {"Q:\\Shots\\IMG_0001.",
         "Error creating directory for images:\nQ:\\Shots\nPlease check that drive is not "
         "read-only."},
        {"R:\\Shots\\2001\\IMG_0001.",
         "Error creating directory for images:\n/proc/Shots\nPlease check that drive is not "
         "read-only."},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(CreateImageFolders(c.stem), c.want) << c.stem;
}

TEST_F(CreateImageFoldersTest, ReadOnlyParent) {
    RunUnprivileged(m_root, [&] {
        std::filesystem::create_directories(m_drive / "Locked");
        ASSERT_EQ(chmod((m_drive / "Locked").c_str(), S_IRUSR | S_IXUSR), 0);
        // The folder as the user knows it: its host path.
        EXPECT_EQ(CreateImageFolders("D:\\Locked\\2001\\IMG_0001."),
                  "Error creating directory for images:\n" +
                      (m_drive / "Locked" / "2001").string() +
                      "\nPlease check that drive is not read-only.");
    });
}

}  // namespace
