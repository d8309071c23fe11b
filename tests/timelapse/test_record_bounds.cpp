// Reading a record back takes only what a record can be: a regular file of
// bounded lines. Devices, FIFOs, folders and large files that are no record
// are refused at once, with a message that says what they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "support/CTempFolder.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/SequenceRecordText.h"

namespace {

constexpr auto npos = std::string::npos;

// A file of `bytes` zero bytes that takes no room on the disk.
std::string SparseFile(const CTempFolder& folder, const std::string& name, off_t bytes) {
    const std::string path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, bytes), 0) << path;
    ::close(fd);
    return path;
}

std::string ReadError(const std::string& path) {
    CRecordedSequence back;
    std::string error;
    EXPECT_FALSE(CSequenceLog::Read(path, &back, &error)) << path;
    return error;
}

TEST(RecordBounds, WhatCannotBeARecordIsRefusedWithoutReadingIt) {
    CTempFolder folder;
    const std::string fifo = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {"/dev/zero", "/dev/zero: it is a device; it is no sequence record"},
        {folder.Path(), ": it is a folder; it is no sequence record"},
        // 2 GB that a sparse file holds in no room at all.
        {SparseFile(folder, "huge.csv", off_t{2} << 30),
         "huge.csv: it is larger than a sequence record can be (64 MB); it is no sequence record"},
        // Small enough, but one line of a megabyte of zeros.
        {SparseFile(folder, "zeros.csv", off_t{1} << 20),
         "zeros.csv: line 1 is longer than any line of a sequence record (64 KB)"},
    };
    for (const auto& c : cases) EXPECT_NE(ReadError(c.path).find(c.said), npos) << c.path;

    // Nobody writes to the FIFO: a read that waited on it would never end.
    // Should it wait, a writer opened and closed here ends it with EOF.
    auto reading = std::async(std::launch::async, [&fifo] { return ReadError(fifo); });
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a FIFO waited for a writer";
        ::close(::open(fifo.c_str(), O_WRONLY));
    }
    EXPECT_NE(reading.get().find("pipe.csv: it is a pipe (FIFO); it is no sequence record"), npos);
}

TEST(RecordBounds, ARecordWithLongLinesWithinTheBoundIsRead) {
    CTempFolder folder;
    const std::string path = folder / "long.csv";
    {
        std::ofstream out(path);
        out << kSequenceRecordHeader << "\n"
            << "start,2026-12-18T20:30:10+00:00,,,,3 shots every 3 secs\n"
            << "1,2026-12-18T20:30:10+00:00,2026-12-18T20:30:11+00:00,,"
            << "/" << std::string(4000, 'd') << "/IMG_0001,\"released, on its way\"\n"
            << "end,2026-12-18T20:30:21+00:00,,,,stopped: " << std::string(20000, 'x');
    }
    CRecordedSequence back;
    std::string error;
    ASSERT_TRUE(CSequenceLog::Read(path, &back, &error)) << error;
    ASSERT_EQ(back.shots.size(), 1u);
    EXPECT_EQ(back.shots[0].files[0].size(), 4010u);
    EXPECT_EQ(back.strEnd.size(), 20009u);
}

}  // namespace
