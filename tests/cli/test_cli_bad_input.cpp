// Input that is no record or no raw file, given where one is expected:
// /dev/zero, a FIFO nobody writes to, a 2 GB sparse file. Each is refused at
// once with a message that says what it is, never read whole, never waited
// on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "CChildProcess.h"
#include "CCliWorld.h"

namespace {

constexpr auto npos = std::string::npos;

std::string SparseFile(const std::string& path, off_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, bytes), 0) << path;
    ::close(fd);
    return path;
}

TEST(CliBadInput, RecordsAndRawFilesAreReadWithinWhatTheyCanBe) {
    CCliWorld world;
    const std::string fifo = world.Home() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = SparseFile(world.Home() + "/huge", off_t{2} << 30);
    const std::string out = world.Home() + "/out.jpg";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string said;
    } cases[] = {
        {{"timelapse", "--resume", "/dev/zero"},
         2,
         "cannot resume: /dev/zero: it is a device; it is no sequence record"},
        {{"timelapse", "--resume", fifo},
         2,
         "cannot resume: " + fifo + ": it is a pipe (FIFO); it is no sequence record"},
        {{"timelapse", "--resume", huge},
         2,
         huge + ": it is larger than a sequence record can be (64 MB)"},
        {{"extract", huge, out},
         1,
         huge + ": larger than a CCD raw file can be (32 MB); it is no raw file of a camera"},
        {{"extract", fifo, out}, 1, fifo + ": not a regular file"},
        {{"extract", "/dev/zero", out}, 1, "/dev/zero: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
        // A run that waited on the FIFO would be killed at the deadline.
        CChildProcess child(SHOTLINKER_CLI, c.arguments, world.Environment());
        const CChildResult run = child.Wait(std::chrono::seconds(60));
        EXPECT_EQ(run.nExitCode, c.exitCode) << run.strOut << run.strErr;
        EXPECT_NE(run.strErr.find(c.said), npos) << run.strErr;
    }
    EXPECT_EQ(::access(out.c_str(), F_OK), -1) << "nothing is written";
    // None of the runs took the 2 GB, or /dev/zero, into memory.
    struct rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 256L * 1024) << "kilobytes at most in one run";
}

}  // namespace
