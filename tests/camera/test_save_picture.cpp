// One picture file on its way to disk: written under a temporary name,
// flushed, named without replacing anything. A full disk or a process killed
// in the middle leaves nothing under the picture's name, only the bytes so
// far as ".partial".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "camera/SavePicture.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "psdk/psCMemStream.h"
#include "storage/RecoverInterruptedSaves.h"
#include "support/CIsolatedEnvironment.h"
#include "support/CSmallDisk.h"

namespace {

namespace fs = std::filesystem;

// A memory stream holding `size` bytes of a repeating pattern.
class CPatternStream : public psCMemStream {
public:
    explicit CPatternStream(uint32_t size) : psCMemStream(size, 1000) {
        Open(psStreamMode::kWrite);
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        Write(bytes.data(), size);
    }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(Data()), Length());
    }
};

// A source that hands out one chunk, tells `fd` so, and then never returns:
// the process saving it is caught in the middle of the file.
class CStallingStream : public CPatternStream {
public:
    CStallingStream(uint32_t size, int fd) : CPatternStream(size), m_fd(fd) {}
    void Read(void* buffer, uint32_t* size) override {
        if (m_bGaveOne) {
            const char ready = 'r';
            if (write(m_fd, &ready, 1) != 1) _exit(3);
            for (;;) pause();
        }
        m_bGaveOne = true;
        CPatternStream::Read(buffer, size);
    }

private:
    int m_fd;
    bool m_bGaveOne = false;
};

class SavePictureTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_shots); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_shots))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_shots / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CIsolatedEnvironment m_env;
    fs::path m_shots{fs::path(m_env.Home()) / "Shots"};
    const std::string m_stem = "C:\\Shots\\IMG_0001.";
};

TEST_F(SavePictureTest, APictureLandsWholeUnderItsNameAndNothingElseRemains) {
    CPatternStream source(200000);
    const CSavedPicture saved = SavePicture(source, m_stem, "jpg");
    EXPECT_EQ(saved.strName, m_stem + "jpg");
    EXPECT_TRUE(saved.bNameDurable);
    EXPECT_EQ(Entries(), std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_EQ(Read("IMG_0001.jpg"), source.Bytes());
}

TEST_F(SavePictureTest, AFullDiskLeavesOnlyThePartialBytes) {
    CSmallDisk disk(m_shots.string(), 128 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    CPatternStream source(1024 * 1024);
    try {
        SavePicture(source, m_stem, "jpg");
        FAIL() << "a megabyte fitted on a disk of 128 KB";
    } catch (const psCException& e) {
        EXPECT_EQ(psTransferErrorText(e.Code()), "Error: disk full\n");
    }
    ASSERT_EQ(Entries(), std::vector<std::string>{"IMG_0001.jpg.partial"});
    const std::string kept = Read("IMG_0001.jpg.partial");
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), source.Bytes().size());
    EXPECT_EQ(kept, source.Bytes().substr(0, kept.size())) << "the bytes as they were written";
}

// The disk takes every byte but refuses the flush: the picture is not
// surely on it, so it does not get its name; its bytes are kept as partial.
TEST_F(SavePictureTest, AFailedFlushOfThePictureKeepsItsBytesAsPartial) {
    CPatternStream source(200000);
    platform::SetSyncFault(m_shots.string(), EIO, false);
    try {
        SavePicture(source, m_stem, "jpg");
        ADD_FAILURE() << "a picture the disk did not flush was saved";
    } catch (const psCException& e) {
        EXPECT_EQ(psTransferErrorText(e.Code()), "Error: unable to write image to disk\n");
    }
    platform::ClearSyncFault();
    ASSERT_EQ(Entries(), std::vector<std::string>{"IMG_0001.jpg.partial"});
    EXPECT_EQ(Read("IMG_0001.jpg.partial"), source.Bytes());
}

// Only the folder's flush fails: the picture is whole under its name.
TEST_F(SavePictureTest, AFailedFlushOfTheFolderStillSavesThePicture) {
    CPatternStream source(200000);
    platform::SetSyncFault(m_shots.string(), EIO, true);
    const CSavedPicture saved = SavePicture(source, m_stem, "jpg");
    platform::ClearSyncFault();
    EXPECT_EQ(saved.strName, m_stem + "jpg");
    EXPECT_FALSE(saved.bNameDurable);
    EXPECT_EQ(Entries(), std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_EQ(Read("IMG_0001.jpg"), source.Bytes());
}

TEST_F(SavePictureTest, AKilledSaveLeavesNoPictureAndItsBytesAreKeptAtTheNextStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    CStallingStream source(300000, ready[1]);
    const pid_t child = fork();
    if (child == 0) {
        try {
            SavePicture(source, m_stem, "crw");
        } catch (...) {
        }
        _exit(2);
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the child never got into the file";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::vector<std::string> left = Entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("IMG_0001.crw.tmp-" + std::to_string(child) + "-", 0), 0u) << left[0];

    EXPECT_EQ(RecoverInterruptedSaves("C:\\Shots\\"), 1);
    ASSERT_EQ(Entries(), std::vector<std::string>{"IMG_0001.crw.partial"});
    EXPECT_EQ(Read("IMG_0001.crw.partial"), source.Bytes().substr(0, 65535));
}

TEST_F(SavePictureTest, AFolderThatCannotTakeTheFileRefusesWithoutLeavingAnything) {
    CPatternStream source(1000);
    try {
        SavePicture(source, "C:\\Missing\\IMG_0001.", "jpg");
        FAIL() << "saved into a folder that does not exist";
    } catch (const psCException& e) {
        EXPECT_EQ(psTransferErrorText(e.Code()), "Error: unable to write image to disk\n");
    }
    EXPECT_FALSE(fs::exists(fs::path(m_env.Home()) / "Missing"));
}

// A card that went read-only after the folder was checked (a card reader
// remounts a damaged card so): the save is refused and nothing is left.
TEST_F(SavePictureTest, AReadOnlyDiskRefusesTheFileAndKeepsNothing) {
    CSmallDisk disk(m_shots.string(), 1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    ASSERT_TRUE(disk.MakeReadOnly());
    CPatternStream source(1000);
    try {
        SavePicture(source, m_stem, "jpg");
        FAIL() << "saved onto a read-only disk";
    } catch (const psCException& e) {
        EXPECT_EQ(psTransferErrorText(e.Code()), "Error: unable to write image to disk\n");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

}  // namespace
