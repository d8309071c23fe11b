// How a picture's file gets its name and what is left when a save fails or
// its process is killed: no name is ever replaced, no link followed, bytes
// of a failed save kept as ".partial", temporaries of dead processes
// recovered, and a folder that cannot take a file named before a shot.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "storage/CheckFolderTakesFile.h"
#include "storage/LandPictureFile.h"
#include "storage/PictureFileNames.h"
#include "storage/RecoverInterruptedSaves.h"
#include "support/CSmallDisk.h"

namespace {

namespace fs = std::filesystem;

class SavedPictureFilesTest : public StorageFixture {
protected:
    // The base set-up runs first because the folder is made on the drive it prepares. The helpers
    // below write straight into this folder and do not create it.
    void SetUp() override {
        StorageFixture::SetUp();
        fs::create_directories(m_shots);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_shots / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(m_shots / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // symlink_status looks at the entry itself, so a dangling link counts as present; plain
    // exists() on the path would follow the link and report nothing there.
    bool Has(const std::string& name) { return fs::exists(fs::symlink_status(m_shots / name)); }

    // The process id of a child that has ended and been reaped.
    static long DeadProcessId() {
        // The child leaves by _exit so that it runs none of the test program's exit handlers. It
        // has to be waited for, because an ended child that is not reaped still holds its process
        // id and would look alive.
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }

    // The same folder as m_shots, spelled as a drive path for the functions under test. It ends in
    // a backslash so that a file name can be appended directly.
    const std::string m_folder = "D:\\Shots\\";
    fs::path m_shots{m_drive / "Shots"};
};

TEST_F(SavedPictureFilesTest, NamesOnTheWayToDiskStandForTheirPicture) {
    struct Case {
        const char* entry;
        const char* picture;
        long owner;
    };
    // Only a complete ending is stripped: ".partial", or ".tmp-" with two numbers, the first being
    // the owner's process id. Without the second number, or with a letter in the first, the entry
    // stands for itself and its owner is 0.
    const Case cases[] = {
        {"IMG_0042.jpg", "IMG_0042.jpg", 0},
        {"IMG_0042.jpg.partial", "IMG_0042.jpg", 0},
        {"IMG_0042.crw.tmp-1234-7", "IMG_0042.crw", 1234},
        {"IMG_0042.crw.tmp-1234", "IMG_0042.crw.tmp-1234", 0},
        {"IMG_0042.crw.tmp-12a4-7", "IMG_0042.crw.tmp-12a4-7", 0},
        {"IMG_0042.jpg.bak", "IMG_0042.jpg.bak", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureNameOf(c.entry), c.picture) << c.entry;
        EXPECT_EQ(TemporaryOwner(c.entry), c.owner) << c.entry;
    }
    const std::string temporary = TemporaryPictureName("IMG_0001.jpg");
    EXPECT_EQ(PictureNameOf(temporary), "IMG_0001.jpg");
    EXPECT_EQ(TemporaryOwner(temporary), platform::CurrentProcessId());
    EXPECT_NE(TemporaryPictureName("IMG_0001.jpg"), temporary) << "every call a fresh name";
    EXPECT_EQ(FolderOf("D:\\Shots\\IMG_0001."), "D:\\Shots\\");
}

TEST_F(SavedPictureFilesTest, ANameTakenMeanwhileIsNeverReplaced) {
    // Each case puts something different at IMG_0001.jpg. The victim is a file outside the folder,
    // there to show whether a save wrote through a link.
    struct Case {
        const char* name;
        void (*occupy)(const fs::path& at, const fs::path& victim);
    };
    const Case cases[] = {
        {"another program's picture",
         [](const fs::path& at, const fs::path&) { std::ofstream(at) << "theirs"; }},
        {"a link to another file",
         [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
        {"a dangling link",
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/nonexistent/x", at); }},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty folder; an IMG_0002.jpg left by the case before would
        // push the next landing on to number 3.
        fs::remove_all(m_shots);
        fs::create_directories(m_shots);
        const fs::path victim = m_drive / "victim";
        std::ofstream(victim) << "victim";
        c.occupy(m_shots / "IMG_0001.jpg", victim);
        Write("IMG_0001.jpg.tmp-1-1", "ours");

        // The second argument is the wanted stem with its point and the third the extension.
        // Number 1 is occupied, so the file lands at 2 and the returned path tells the caller
        // where it went.
        EXPECT_EQ(LandPictureFile(m_folder + "IMG_0001.jpg.tmp-1-1", m_folder + "IMG_0001.", "jpg"),
                  m_folder + "IMG_0002.jpg")
            << c.name;
        EXPECT_EQ(Read("IMG_0002.jpg"), "ours") << c.name;
        EXPECT_FALSE(Has("IMG_0001.jpg.tmp-1-1")) << c.name;
        // Had the save followed the link, this file would now read "ours".
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim") << c.name;
    }
}

TEST_F(SavedPictureFilesTest, AFreeNameIsTakenAsIs) {
    Write("IMG_0005.jpg", "older");
    Write("IMG_0003.jpg.tmp-1-1", "ours");
    // Landing tries the wanted number first and moves on when it is taken. Number 3 is free, so 5
    // being in use does not turn it into 6.
    EXPECT_EQ(LandPictureFile(m_folder + "IMG_0003.jpg.tmp-1-1", m_folder + "IMG_0003.", "jpg"),
              m_folder + "IMG_0003.jpg")
        << "a gap below the highest number is no collision";
    EXPECT_EQ(Read("IMG_0003.jpg"), "ours");
    EXPECT_EQ(Read("IMG_0005.jpg"), "older");
}

TEST_F(SavedPictureFilesTest, AFailedSaveKeepsItsBytesAsPartialAndDropsAnEmptyFile) {
    Write("IMG_0001.jpg.tmp-1-1", "first bytes");
    EXPECT_EQ(KeepPartialPicture(m_folder + "IMG_0001.jpg.tmp-1-1", m_folder + "IMG_0001.", "jpg"),
              m_folder + "IMG_0001.jpg.partial");
    EXPECT_EQ(Read("IMG_0001.jpg.partial"), "first bytes");
    EXPECT_FALSE(Has("IMG_0001.jpg"));

    // With no bytes there is nothing worth keeping: the temporary is deleted and the empty result
    // says that no partial file was made.
    Write("IMG_0002.jpg.tmp-1-2", "");
    EXPECT_EQ(KeepPartialPicture(m_folder + "IMG_0002.jpg.tmp-1-2", m_folder + "IMG_0002.", "jpg"),
              "");
    EXPECT_FALSE(Has("IMG_0002.jpg.tmp-1-2"));
    EXPECT_FALSE(Has("IMG_0002.jpg.partial"));

    // A second failure at a number whose partial file exists keeps both.
    Write("IMG_0001.jpg.tmp-1-3", "second bytes");
    // Number 1 already has a partial file, so the bytes go to 2, which is free because the empty
    // save above left nothing behind.
    EXPECT_EQ(KeepPartialPicture(m_folder + "IMG_0001.jpg.tmp-1-3", m_folder + "IMG_0001.", "jpg"),
              m_folder + "IMG_0002.jpg.partial");
    EXPECT_EQ(Read("IMG_0001.jpg.partial"), "first bytes");

    // Beside another program's picture that took the number, the bytes move
    // on, so they cannot pass for part of that picture.
    Write("IMG_0005.jpg", "theirs");
    Write("IMG_0005.jpg.tmp-1-4", "third bytes");
    EXPECT_EQ(KeepPartialPicture(m_folder + "IMG_0005.jpg.tmp-1-4", m_folder + "IMG_0005.", "jpg"),
              m_folder + "IMG_0006.jpg.partial");
    EXPECT_FALSE(Has("IMG_0005.jpg.partial"));
}

TEST_F(SavedPictureFilesTest, TemporariesOfEndedProcessesAreRecoveredOthersLeftAlone) {
    const std::string dead = std::to_string(DeadProcessId());
    const std::string mine = std::to_string(platform::CurrentProcessId());
    // A second process that stays alive through the recovery, so that its temporary has a running
    // owner other than this process.
    const pid_t live = fork();
    if (live == 0) {
        // The child waits here until it is killed. The _exit after it keeps the child from ever
        // going on into the rest of the test.
        pause();
        _exit(0);
    }
    Write("IMG_0001.crw.tmp-" + dead + "-1", "cut short");
    Write("IMG_0002.jpg.tmp-" + dead + "-2", "");
    Write("IMG_0003.jpg.tmp-" + mine + "-3", "in progress here");
    Write("IMG_0004.jpg.tmp-" + std::to_string(live) + "-4", "in progress there");

    // Both temporaries of the dead process count, the one kept as a partial file and the empty one
    // deleted. A failed EXPECT does not leave the test, so the child below is still killed and
    // reaped.
    EXPECT_EQ(RecoverInterruptedSaves(m_folder), 2);
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);

    EXPECT_EQ(Read("IMG_0001.crw.partial"), "cut short");
    EXPECT_FALSE(Has("IMG_0001.crw"));
    EXPECT_FALSE(Has("IMG_0001.crw.tmp-" + dead + "-1"));
    EXPECT_FALSE(Has("IMG_0002.jpg.tmp-" + dead + "-2"));
    EXPECT_FALSE(Has("IMG_0002.jpg.partial"));
    EXPECT_TRUE(Has("IMG_0003.jpg.tmp-" + mine + "-3"));
    EXPECT_TRUE(Has("IMG_0004.jpg.tmp-" + std::to_string(live) + "-4"));
}

TEST_F(SavedPictureFilesTest, AWritableFolderPassesTheCheckAndKeepsNoProbe) {
    EXPECT_EQ(CheckFolderTakesFile(m_folder), "");
    // The check may try the folder by making a file, so the folder has to be empty again
    // afterwards; a leftover would show up among the pictures.
    EXPECT_TRUE(fs::is_empty(m_shots));
}

TEST_F(SavedPictureFilesTest, AFullOrReadOnlyDiskIsNamedBeforeTheShot) {
    // The disk is mounted inside the Shots folder, so the check has to judge the folder it is
    // given and not the drive above it.
    CSmallDisk disk((m_shots / "small").string(), 64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    disk.Fill();
    EXPECT_EQ(CheckFolderTakesFile(m_folder + "small\\"),
              "Images cannot be saved in this folder:\n" +
                  platform::ToUserPath("D:\\Shots\\small") + "\nThe disk is full.");
    // Making room again clears the first message, so the answer is worked out at each call. It
    // also means that the next failure comes from the read-only state and not from a full disk.
    fs::remove(m_shots / "small" / "filler");
    EXPECT_EQ(CheckFolderTakesFile(m_folder + "small\\"), "");
    ASSERT_TRUE(disk.MakeReadOnly());
    EXPECT_EQ(CheckFolderTakesFile(m_folder + "small\\"),
              "Images cannot be saved in this folder:\n" +
                  platform::ToUserPath("D:\\Shots\\small") + "\nThe drive is read-only.");
}

}  // namespace
