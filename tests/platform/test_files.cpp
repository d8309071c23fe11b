/*
 * Runs the Windows-style file functions against a temporary home folder that stands for drive C:.
 * The tests prepare and inspect files through host calls, so a mistake in the path mapping can't
 * cancel itself out. Failures show up as a false, -1 or empty result plus a code from
 * GetLastError, which has to be read before the next call can change it. The fixture builds a new
 * environment for each test, so files and drive mappings don't carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"
#include "support/CIsolatedEnvironment.h"
#include "support/RunUnprivileged.h"

using namespace platform;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // Takes a name relative to the home folder, with forward slashes. The parent folder must exist
    // already, because the stream doesn't create it and a failed open goes unreported. The
    // temporary stream closes at the end of the statement, so the text is on disk when the call
    // returns.
    void WriteHostFile(const std::string& name, const std::string& text) {
        std::ofstream(m_env.Home() + "/" + name, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, just like an empty one.
    std::string ReadHostFile(const std::string& name) {
        std::ifstream in(m_env.Home() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CIsolatedEnvironment m_env;
};

TEST_F(FilesTest, FoldersAreCreatedTestedAndFilesDeleted) {
    EXPECT_FALSE(PathExists("C:\\Shots"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(CreateDirectoryOne("C:\\Shots\\2001"));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound) << "one level at a time";
    ASSERT_TRUE(CreateDirectoryOne("C:\\Shots"));
    EXPECT_FALSE(CreateDirectoryOne("C:\\Shots"));
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    ASSERT_TRUE(CreateDirectoryOne("C:\\Shots\\2001"));
    EXPECT_TRUE(IsDirectory("c:\\Shots\\2001\\"));

    WriteHostFile("Shots/IMG_0001.jpg", "jpeg");
    EXPECT_TRUE(PathExists("C:\\Shots\\IMG_0001.jpg"));
    EXPECT_FALSE(IsDirectory("C:\\Shots\\IMG_0001.jpg"));
    // A path that continues below a plain file doesn't exist, even though its first part does.
    EXPECT_FALSE(PathExists("C:\\Shots\\IMG_0001.jpg\\x"));
    EXPECT_FALSE(PathExists("C:\\Shots\\img_0001.jpg")) << "host names keep their case";

    EXPECT_FALSE(DeleteFile("C:\\Shots\\2001"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied) << "a folder is no file";
    ASSERT_TRUE(DeleteFile("C:\\Shots\\IMG_0001.jpg"));
    EXPECT_FALSE(DeleteFile("C:\\Shots\\IMG_0001.jpg"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    // With no drive Q: in the table, the failure comes from the mapping and has its own code,
    // different from that of a missing file.
    EXPECT_FALSE(DeleteFile("Q:\\x"));
    EXPECT_EQ(GetLastError(), kErrorInvalidDrive);
    EXPECT_FALSE(IsDirectory("Q:\\"));
    EXPECT_EQ(GetLastError(), kErrorInvalidDrive);
}

TEST_F(FilesTest, FilesOpenInEveryModeAndReadBackWhatWasWritten) {
    int fd = FileOpen("C:\\data.bin", kOpenWrite | kOpenCreate | kOpenTruncate);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileWrite(fd, "0123456789", 10), 10);
    EXPECT_EQ(FileTell(fd), 10);
    ASSERT_TRUE(FileClose(fd));
    struct stat info {};
    ASSERT_EQ(stat((m_env.Home() + "/data.bin").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may write, everyone
    // may read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    fd = FileOpen("C:\\data.bin", kOpenReadWrite | kOpenCreate);  // keeps the contents
    ASSERT_GE(fd, 0);
    // Origin 2 counts from the end, so 10 - 3 = 7. The two bytes written there replace 7 and 8 and
    // leave the 9, which gives 0123456ab9.
    EXPECT_EQ(FileSeek(fd, -3, 2), 7);
    EXPECT_EQ(FileWrite(fd, "ab", 2), 2);
    EXPECT_EQ(FileSeek(fd, 0, 0), 0);
    char buffer[16] = {};
    EXPECT_EQ(FileRead(fd, buffer, sizeof buffer), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456ab9");
    EXPECT_EQ(FileRead(fd, buffer, sizeof buffer), 0) << "the end reads nothing";
    // 5 is no valid origin; the call fails with an error code instead of moving the position.
    EXPECT_EQ(FileSeek(fd, 0, 5), -1);
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    ASSERT_TRUE(FileClose(fd));

    fd = FileOpen("C:\\data.bin", kOpenRead);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileWrite(fd, "x", 1), -1) << "read-only descriptor";
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
    FileClose(fd);

    // Nothing is written through this descriptor: opening with truncate is enough to empty the
    // file.
    fd = FileOpen("C:\\data.bin", kOpenWrite | kOpenTruncate);
    ASSERT_GE(fd, 0);
    FileClose(fd);
    EXPECT_EQ(ReadHostFile("data.bin"), "");
}

TEST_F(FilesTest, OpenFailuresGiveWindowsErrorCodes) {
    std::filesystem::create_directories(m_env.Home() + "/folder");
    struct Case {
        const char* path;
        int flags;
        uint32_t error;
    };
    // Opening a folder for reading succeeds with a plain POSIX open, so that refusal needs a check
    // of its own. Flags of 0 ask for neither reading nor writing and are refused as a bad
    // parameter.
    const Case cases[] = {
        {"C:\\missing.bin", kOpenRead, kErrorFileNotFound},
        {"C:\\no\\such\\folder.bin", kOpenWrite | kOpenCreate, kErrorPathNotFound},
        {"C:\\folder", kOpenRead, kErrorAccessDenied},
        {"C:\\folder", kOpenWrite, kErrorAccessDenied},
        {"Q:\\x.bin", kOpenRead, kErrorInvalidDrive},
        {"C:\\bad?.bin", kOpenRead, kErrorInvalidName},
        {"C:\\x.bin", 0, kErrorInvalidParameter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileOpen(c.path, c.flags), -1) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_FALSE(FileClose(-1));
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST_F(FilesTest, ErrnoValuesMapToWindowsCodes) {
    struct Case {
        int err;
        uint32_t code;
    };
    // Several host errors share one code: EACCES and EPERM both give 5, and a used-up quota
    // (EDQUOT) looks like a full disk, 112. Zero stays zero, so success is not turned into an
    // error.
    const Case cases[] = {{0, 0},           {ENOENT, 2}, {ENOTDIR, 3},  {EACCES, 5},
                          {EPERM, 5},       {EROFS, 19}, {ENOSPC, 112}, {EDQUOT, 112},
                          {EEXIST, 183},    {EBADF, 6},  {EMFILE, 4},   {ENAMETOOLONG, 206},
                          {ENOTEMPTY, 145}, {EPIPE, 31}};
    for (const Case& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.code) << c.err;
}

TEST_F(FilesTest, AReadOnlyFolderRefusesNewFiles) {
    RunUnprivileged(m_env.Root(), [&] {
        std::filesystem::create_directories(m_env.Home() + "/locked");
        // Mode 0555 keeps reading and searching but drops writing, so no name can be added to the
        // folder. Permission bits don't hold root back, so the calls need an ordinary user to be
        // refused.
        chmod((m_env.Home() + "/locked").c_str(), 0555);
        EXPECT_EQ(FileOpen("C:\\locked\\x.jpg", kOpenWrite | kOpenCreate), -1);
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
        EXPECT_FALSE(CreateDirectoryOne("C:\\locked\\sub"));
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    });
}

TEST_F(FilesTest, ListingMatchesNamesIgnoringCaseInSortedOrder) {
    std::filesystem::create_directories(m_env.Home() + "/Shots/IMG_0009.dir");
    for (const char* name : {"IMG_0007.jpg", "img_0003.crw", "IMG_0003.thm", "IMG_12.j.jpg",
                             "IMG_0001.jpeg", "notes.txt"})
        WriteHostFile(std::string("Shots/") + name, "x");
    // In IMG_12.j.jpg the four question marks take "12.j", so it matches, while the four-letter
    // extension of IMG_0001.jpeg is one too long. Folders are listed like files. Matching ignores
    // case but sorting doesn't: capitals come first, which puts img_0003.crw last.
    EXPECT_EQ(ListMatching("C:\\Shots\\", "IMG_????.???"),
              (std::vector<std::string>{"IMG_0003.thm", "IMG_0007.jpg", "IMG_0009.dir",
                                        "IMG_12.j.jpg", "img_0003.crw"}));
    EXPECT_EQ(ListMatching("C:\\Shots", "*.TXT"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(ListMatching("C:\\Missing", "*").empty());
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
    EXPECT_TRUE(ListMatching("Q:\\", "*").empty());
    EXPECT_EQ(GetLastError(), kErrorInvalidDrive);
}

TEST_F(FilesTest, FreeSpaceComesFromTheDriveOfThePath) {
    struct statvfs host {};
    ASSERT_EQ(statvfs(m_env.Home().c_str(), &host), 0);
    uint64_t freeBytes = 0;
    // An empty root is accepted here, although ToHostPath refuses an empty path.
    for (const char* root : {"C:", "C:\\", "c:\\", ""}) {
        ASSERT_TRUE(GetDiskFreeSpaceEx(root, &freeBytes)) << root;
        EXPECT_GT(freeBytes, 0u);
        // Other processes write to the same disk meanwhile: compare roughly.
        const double expected = static_cast<double>(host.f_bavail) * host.f_frsize;
        // The allowance is 5 percent plus 100 MB: with 10 GB free, the two figures may differ by
        // 600 MB. The fixed part keeps the test usable on a nearly full disk.
        EXPECT_NEAR(static_cast<double>(freeBytes), expected, expected * 0.05 + 1e8) << root;
    }
    uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &sectors, &bytes, &freeClusters, &total));
    // Sectors per cluster times bytes per sector must give the host's block size. The product is
    // taken in 64 bits so that it can't wrap.
    EXPECT_EQ(uint64_t{sectors} * bytes, host.f_frsize);
    EXPECT_LE(freeClusters, total);

    EXPECT_FALSE(GetDiskFreeSpaceEx("Q:", &freeBytes));
    EXPECT_EQ(GetLastError(), kErrorInvalidDrive);
    EXPECT_FALSE(GetDiskFreeSpace("\\\\server\\share\\", &sectors, &bytes, &freeClusters, &total));
    EXPECT_EQ(GetLastError(), kErrorBadNetPath);
    EXPECT_FALSE(GetDiskFreeSpaceEx("C:\\no\\such\\folder\\", &freeBytes));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

TEST_F(FilesTest, TheWriteFaultFillsTheDiskUnderItsPrefixOnly) {
    std::filesystem::create_directories(m_env.Home() + "/full");
    // Allows 10 more bytes under this folder. The first write uses 6, the second gets only 4 of
    // its 6 bytes in, and the third finds nothing left and fails with -1.
    SetWriteFault(m_env.Home() + "/full", 10);
    const int full = FileOpen("C:\\full\\a.jpg", kOpenWrite | kOpenCreate);
    const int other = FileOpen("C:\\other.jpg", kOpenWrite | kOpenCreate);
    ASSERT_GE(full, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(FileWrite(full, "123456", 6), 6);
    EXPECT_EQ(FileWrite(full, "789abc", 6), 4) << "a short write";
    EXPECT_EQ(GetLastError(), kErrorDiskFull);
    EXPECT_EQ(FileWrite(full, "x", 1), -1);
    EXPECT_EQ(GetLastError(), kErrorDiskFull);
    EXPECT_EQ(FileWrite(other, "123456789012", 12), 12) << "outside the prefix";
    // The fault outlives single calls and open descriptors, so it is cleared here. The next byte
    // then lands right behind the 10 that fitted, giving 123456789a and z.
    ClearWriteFault();
    EXPECT_EQ(FileWrite(full, "z", 1), 1);
    FileClose(full);
    FileClose(other);
    EXPECT_EQ(ReadHostFile("full/a.jpg"), "123456789az");
}

TEST_F(FilesTest, FileTimesAreSet) {
    WriteHostFile("stamped.jpg", "x");
    ASSERT_TRUE(SetFileTimes("C:\\stamped.jpg", 994204800));  // 2001-07-04
    struct stat info {};
    ASSERT_EQ(stat((m_env.Home() + "/stamped.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 994204800);
    EXPECT_FALSE(SetFileTimes("C:\\absent.jpg", 1));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
}

TEST_F(FilesTest, NoReplaceMovesRefuseEveryTakenNameAndSyncsMakeNamesDurable) {
    WriteHostFile("from", "ours");
    WriteHostFile("taken", "theirs");
    ASSERT_EQ(symlink((m_env.Home() + "/taken").c_str(), (m_env.Home() + "/link").c_str()), 0);
    // The target of this link doesn't exist, so a check that follows links would take the name for
    // free. The move must refuse it all the same, as the name itself is in use.
    ASSERT_EQ(symlink("/nonexistent/x", (m_env.Home() + "/dangling").c_str()), 0);
    for (const char* target : {"C:\\taken", "C:\\link", "C:\\dangling"}) {
        EXPECT_FALSE(MoveFileNoReplace("C:\\from", target)) << target;
        EXPECT_EQ(GetLastError(), kErrorAlreadyExists) << target;
    }
    EXPECT_EQ(ReadHostFile("taken"), "theirs");
    ASSERT_TRUE(MoveFileNoReplace("C:\\from", "C:\\to"));
    EXPECT_EQ(ReadHostFile("to"), "ours");
    EXPECT_FALSE(PathExists("C:\\from"));
    // The source is gone after the successful move, so a second one reports a missing file rather
    // than a taken name.
    EXPECT_FALSE(MoveFileNoReplace("C:\\from", "C:\\again"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);

    EXPECT_TRUE(SyncFolder("C:\\"));
    EXPECT_FALSE(SyncFolder("C:\\missing"));
    EXPECT_EQ(RegularFileSize("C:\\to"), 4);
    EXPECT_EQ(RegularFileSize("C:\\link"), -1) << "a link is not followed";
    EXPECT_EQ(RegularFileSize("C:\\missing"), -1);
}

}  // namespace
