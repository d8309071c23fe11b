/*
 * Checks memory and file streams, the copy between two streams, and the adapter that exposes a
 * stream as a record of callbacks. Streams share one contract: they are opened with a mode, then
 * read, written and sought, then closed, and failures arrive as exceptions carrying a code. The
 * copy tests put a recording stream at one or both ends and compare the calls it saw, and the
 * adapter tests drive the same recorder through the callbacks. File tests write to drive C: and
 * inspect the result through the host file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "psdk/psCFileStream.h"
#include "psdk/psCMemStream.h"
#include "psdk/psCStreamAdapter.h"
#include "psdk/psCopyStream.h"
#include "support/CIsolatedEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 0, but index
// 256 gives 1792 + 1, which is 1 as a byte. A chunk that is lost, doubled or swapped therefore
// shows up in a comparison.
Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Returns a copy, so later writes do not change it. It also works on a closed stream: the copy
// tests call it after the destination has been closed.
Bytes Contents(psCMemStream& stream) {
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

// The code and class of what `work` throws ("none" when nothing).
struct CThrown {
    psResult code = 0;
    std::string cls = "none";
};
// Handlers are tried from top to bottom, so the general psCException has to stay last or it would
// hide the specific classes. An exception outside this family is not caught and fails the test.
template <typename Work>
CThrown Thrown(Work&& work) {
    CThrown thrown;
    try {
        work();
    } catch (const psCParamException& e) {
        thrown = {e.Code(), "Param"};
    } catch (const psCStreamException& e) {
        thrown = {e.Code(), "Stream"};
    } catch (const psCFileException& e) {
        thrown = {e.Code(), "File"};
    } catch (const psCMemException& e) {
        thrown = {e.Code(), "Mem"};
    } catch (const psCException& e) {
        thrown = {e.Code(), "Plain"};
    }
    return thrown;
}

// A memory stream that records what a copy or a driver does to it and can
// be told to fail.
class CRecordingStream : public psCMemStream {
public:
    // Progress mode 1 is the default because it produces no progress calls. The base class takes
    // the last two arguments in the opposite order.
    explicit CRecordingStream(uint16_t progressMode = 1, bool asynchronous = false)
        : psCMemStream(16, 16, asynchronous, progressMode) {}
    void Open(uint32_t mode) override {
        opens.push_back(mode);
        psCMemStream::Open(mode);
    }
    void Close() override {
        ++closes;
        psCMemStream::Close();
    }
    void Read(void* buffer, uint32_t* size) override {
        // The base call comes first because it replaces *size with the number of bytes delivered,
        // and that number is what gets recorded.
        psCMemStream::Read(buffer, size);
        reads.push_back(*size);
    }
    void Write(const void* buffer, uint32_t size) override {
        // The hook runs before anything is recorded or stored, so a failing write leaves neither
        // an entry in writes nor any data.
        if (failWriteWith) failWriteWith();
        writes.push_back(size);
        psCMemStream::Write(buffer, size);
    }
    void Seek(uint32_t origin, int32_t offset) override {
        seeks.push_back(origin);
        psCMemStream::Seek(origin, offset);
    }
    void Progress(int percent) override {
        // An asynchronous copy calls this from its own thread while the test thread waits, so
        // percents is guarded. The value is stored before failProgress throws, which lets a test
        // see that the call arrived.
        std::lock_guard<std::mutex> lock(mutex);
        percents.push_back(percent);
        if (percent == 100 || percent == -1) finished.notify_all();
        if (failProgress) throw std::runtime_error("progress display gone");
    }
    // For an asynchronous copy: waits for the final progress call.
    bool WaitForFinalProgress() {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition checks the stored values, so a final call that came before the wait began
        // is not missed. After 30 seconds it returns false, turning a hung copy into a failed
        // test.
        return finished.wait_for(lock, std::chrono::seconds(30), [this] {
            return !percents.empty() && (percents.back() == 100 || percents.back() == -1);
        });
    }
    void Fill(const Bytes& bytes) {
        // The qualified calls bypass the overrides above, so preparing a source leaves no trace in
        // opens or writes. The stream stays open with its position at the end.
        psCMemStream::Open(3);
        psCMemStream::Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    std::vector<uint32_t> opens, reads, writes, seeks;
    std::vector<int> percents;
    int closes = 0;
    // While this is empty, writes go through normally.
    std::function<void()> failWriteWith;
    bool failProgress = false;
    std::mutex mutex;
    std::condition_variable finished;
};

// ---- memory stream ----------------------------------------------------------

TEST(MemStream, ReopenedItReadsItsDataFromTheStart) {
    psCMemStream stream(4, 8);
    stream.Open(3);
    stream.Write("0123456789", 10);
    stream.Close();
    stream.Open(1);
    char buffer[64];
    // The size goes in as the buffer's room and comes out as the bytes read, so it has to be reset
    // before each read. At the end of the data a read succeeds with 0.
    uint32_t size = sizeof buffer;
    stream.Read(buffer, &size);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    size = sizeof buffer;
    stream.Read(buffer, &size);
    EXPECT_EQ(size, 0u);
}

TEST(MemStream, SeeksFromStartPositionOrEndAndRefusesBadOnes) {
    platform::CDebugCapture capture;
    psCMemStream stream(4, 8);
    stream.Open(3);
    stream.Write("0123456789", 10);
    struct Case {
        uint32_t origin;
        int32_t offset;
        int64_t position;  // -1: refused
    };
    // Order matters, since origin 2 counts from wherever the previous row ended: 4 + 3 is 7, then
    // 7 - 7 is 0. Origin 1 counts from the start and 3 from the end, so { 3, -11 } on ten bytes
    // would land at -1 and is refused.
    const Case cases[] = {
        {3, -1, 9}, {1, 4, 4},  {2, 3, 7},    {2, -7, 0},  {1, -1, -1},
        {4, 0, -1}, {0, 0, -1}, {3, -11, -1}, {1, 12, 12},  // past the end is allowed
    };
    for (const Case& c : cases) {
        const uint32_t before = stream.Tell();
        const CThrown thrown = Thrown([&] { stream.Seek(c.origin, c.offset); });
        if (c.position < 0) {
            // A memory stream answers a bad origin and a position before the start with this one
            // code and class; a file stream tells the two apart. A refused seek leaves the
            // position where it was.
            EXPECT_EQ(thrown.code, 0x030000A5u) << c.origin << "," << c.offset;
            EXPECT_EQ(thrown.cls, "Param");
            EXPECT_EQ(stream.Tell(), before);
        } else {
            EXPECT_EQ(thrown.cls, "none");
            EXPECT_EQ(stream.Tell(), static_cast<uint32_t>(c.position))
                << c.origin << "," << c.offset;
        }
    }
    EXPECT_EQ(stream.Length(), 10u) << "seeking changes no length";
    EXPECT_NE(capture.Text().find("Pscstrms line"), std::string::npos);
}

TEST(MemStream, WritesCutOffWhatFollowedAndFillGapsWithZeros) {
    psCMemStream stream(4, 8);
    stream.Open(3);
    stream.Write("0123456789", 10);
    stream.Seek(1, 2);
    stream.Write("abcde", 5);
    // A write ends the stream where it stops: 2 + 5 is 7, so the old bytes 7, 8 and 9 are gone.
    EXPECT_EQ(stream.Length(), 7u);
    EXPECT_EQ(Contents(stream), (Bytes{'0', '1', 'a', 'b', 'c', 'd', 'e'}));

    stream.Seek(1, 10);  // beyond the end: nothing to read, a write leaves zeros
    char buffer[4];
    uint32_t size = sizeof buffer;
    stream.Read(buffer, &size);
    EXPECT_EQ(size, 0u);
    stream.Write("!", 1);
    // The gap from 7 up to 10 becomes three zeros, and the new byte sits at index 10.
    EXPECT_EQ(Contents(stream), (Bytes{'0', '1', 'a', 'b', 'c', 'd', 'e', 0, 0, 0, '!'}));
}

TEST(MemStream, GrowsByWhatIsMissingOrAtLeastTheGrowthStep) {
    psCMemStream stream(4, 10);
    stream.Open(3);
    EXPECT_EQ(stream.Capacity(), 4u);
    struct Case {
        uint32_t write;
        uint32_t capacity;
    };
    // Each row adds to the one before. Writing 1 byte to a full 4 grows by the step to 14, the
    // next 9 fit, 11 more need 25 in total and get exactly that, and 100 more lead to 125.
    const Case cases[] = {{4, 4}, {1, 14}, {9, 14}, {11, 25}, {100, 125}};
    for (const Case& c : cases) {
        const Bytes bytes = Pattern(c.write);
        stream.Write(bytes.data(), c.write);
        EXPECT_EQ(stream.Capacity(), c.capacity) << c.write;
    }
    // Seeking past the end already reserves the memory, before anything is written there.
    stream.Seek(1, 200);
    EXPECT_EQ(stream.Capacity(), 200u) << "75 missing beats the step of 10";
}

TEST(MemStream, AManyChunkPictureArrivesIntact) {
    psCMemStream stream(0x80000, 10240);
    stream.Open(3);
    // The first 32 writes fill the starting 512 KB exactly, so the following ones have to grow the
    // buffer again and again. The extra 123 bytes make the last write a short one.
    const Bytes picture = Pattern(5 * 1024 * 1024 + 123);
    for (size_t done = 0; done < picture.size(); done += 16384) {
        const auto size = static_cast<uint32_t>(std::min<size_t>(16384, picture.size() - done));
        stream.Write(picture.data() + done, size);
    }
    EXPECT_EQ(Contents(stream), picture);
}

TEST(MemStream, EveryOperationButOpenCloseAndProgressNeedsAnOpenStream) {
    platform::CDebugCapture capture;
    psCMemStream stream(16, 16);
    char buffer[4];
    uint32_t size = 4;
    for (const CThrown& thrown :
         {Thrown([&] { stream.Read(buffer, &size); }), Thrown([&] { stream.Write("x", 1); }),
          Thrown([&] { stream.Seek(1, 0); }), Thrown([&] { stream.Tell(); })}) {
        EXPECT_EQ(thrown.code, 0x030000A1u);
        EXPECT_EQ(thrown.cls, "Stream");
    }
    // Closing an unopened memory stream is accepted, whereas a file stream throws for it.
    EXPECT_EQ(Thrown([&] { stream.Close(); }).cls, "none");
    EXPECT_EQ(Thrown([&] { stream.Progress(50); }).cls, "none");
    EXPECT_EQ(stream.Length(), 0u);
    // Null data means not yet opened; a zero length alone would not tell, because an open stream
    // may be empty too.
    EXPECT_EQ(stream.Data(), nullptr);
    stream.Open(1);
    EXPECT_NE(stream.Data(), nullptr) << "an empty stream is open too";
}

// ---- file stream ------------------------------------------------------------

class FileStreamTest : public ::testing::Test {
protected:
    // The isolated home directory is what the streams see as the root of drive C:, so C:\data.bin
    // is this path for "data.bin".
    std::string HostFile(const std::string& name) const { return m_env.Home() + "/" + name; }
    // A file that does not exist also reads as an empty string.
    std::string ReadHost(const std::string& name) const {
        std::ifstream in(HostFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CIsolatedEnvironment m_env;
    platform::CDebugCapture m_trace;
};

TEST_F(FileStreamTest, OpenedTwiceItOpensOnceAndClosedTwiceItComplains) {
    psCFileStream stream("C:\\IMG_0001.jpg");
    stream.Open(3);
    stream.Write("abc", 3);
    // The position survives the repeated open as well, so "def" lands after "abc".
    stream.Open(3);  // no second open, so no truncation
    stream.Write("def", 3);
    stream.Close();
    EXPECT_EQ(ReadHost("IMG_0001.jpg"), "abcdef");
    EXPECT_FALSE(stream.IsOpen());

    const CThrown thrown = Thrown([&] { stream.Close(); });
    EXPECT_EQ(thrown.code, 0x030000A1u);
    EXPECT_EQ(thrown.cls, "Stream");
    char buffer[4];
    uint32_t size = 4;
    for (const CThrown& t :
         {Thrown([&] { stream.Read(buffer, &size); }), Thrown([&] { stream.Write("x", 1); }),
          Thrown([&] { stream.Seek(1, 0); }), Thrown([&] { stream.Tell(); })})
        EXPECT_EQ(t.code, 0x030000A1u);
}

TEST_F(FileStreamTest, ModesReadKeepOrTruncate) {
    std::ofstream(HostFile("data.bin"), std::ios::binary) << "0123456789";
    psCFileStream keep("C:\\data.bin");
    // Mode 2 allows reading and writing and keeps the content. Two back from the end of ten bytes
    // is 8, so "ab" replaces "89". Further down the same mode creates a file that is missing.
    keep.Open(2);
    keep.Seek(3, -2);
    EXPECT_EQ(keep.Tell(), 8u);
    keep.Write("ab", 2);
    keep.Seek(1, 0);
    char buffer[16];
    uint32_t size = sizeof buffer;
    keep.Read(buffer, &size);
    EXPECT_EQ(std::string(buffer, size), "01234567ab");
    keep.Close();

    psCFileStream truncate("C:\\data.bin");
    truncate.Open(3);
    truncate.Close();
    EXPECT_EQ(ReadHost("data.bin"), "");

    // A created file can be read and written by its owner, whatever the
    // umask takes away from everyone else.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const std::string name = "new" + std::to_string(mask) + ".bin";
        // The umask belongs to the whole process, so it is put back before the ASSERT below, which
        // could otherwise leave the test with the changed mask in force.
        const mode_t previous = umask(mask);
        psCFileStream created("C:\\" + name);
        created.Open(2);
        created.Close();
        umask(previous);
        struct stat info {};
        ASSERT_EQ(stat(HostFile(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & (S_IRUSR | S_IWUSR), mode_t{S_IRUSR | S_IWUSR});
        EXPECT_EQ(info.st_mode & mask, 0u);
    }
}

TEST_F(FileStreamTest, FailuresRaiseTheirStreamCodes) {
    std::ofstream(HostFile("data.bin"), std::ios::binary) << "0123456789";
    struct Case {
        const char* name;
        std::function<void()> work;
        psResult code;
        const char* cls;
    };
    psCFileStream open("C:\\data.bin");
    open.Open(1);
    // A file stream reports a bad mode or origin as a Param error and a position before the start
    // as a Stream error. The rows that use `open` rely on it having been opened in mode 1, for
    // reading.
    const Case cases[] = {
        {"missing file", [] { psCFileStream("C:\\none\\x.jpg").Open(1); }, 0x030000A3, "Stream"},
        {"unmapped drive", [] { psCFileStream("Q:\\x.jpg").Open(3); }, 0x030000A3, "Stream"},
        {"mode 4", [] { psCFileStream("C:\\data.bin").Open(4); }, 0x03000060, "Param"},
        {"mode 0", [] { psCFileStream("C:\\data.bin").Open(0); }, 0x03000060, "Param"},
        {"origin 0", [&] { open.Seek(0, 0); }, 0x03000060, "Param"},
        {"origin 4", [&] { open.Seek(4, 0); }, 0x03000060, "Param"},
        {"before the start", [&] { open.Seek(1, -1); }, 0x030000A5, "Stream"},
        {"write to a read-only file", [&] { open.Write("x", 1); }, 0x030000A8, "Stream"},
    };
    for (const Case& c : cases) {
        const CThrown thrown = Thrown(c.work);
        EXPECT_EQ(thrown.code, c.code) << c.name;
        EXPECT_EQ(thrown.cls, c.cls) << c.name;
    }
    EXPECT_NE(m_trace.Text().find("[hlsdk generic: STREAM_OPEN_ERROR]  Pscstrms line "),
              std::string::npos);
}

TEST_F(FileStreamTest, AFullDiskFailsTheWriteWithStreamWriteError) {
    // Lets 5 bytes into the home directory and fails the write after that, so a 10-byte write
    // stops halfway.
    platform::SetWriteFault(m_env.Home(), 5);
    psCFileStream stream("C:\\IMG_0002.jpg");
    stream.Open(3);
    const CThrown thrown = Thrown([&] { stream.Write("0123456789", 10); });
    // Cleared before the checks so that the fault cannot reach later tests; Thrown has caught the
    // exception, so this line is reached.
    platform::ClearWriteFault();
    EXPECT_EQ(thrown.code, 0x030000A8u);
    EXPECT_EQ(thrown.cls, "Stream");
    EXPECT_NE(m_trace.Text().find("[hlsdk generic: STREAM_WRITE_ERROR]  Pscstrms line "),
              std::string::npos);
    // The failed write leaves the stream open, and closing it must still work.
    stream.Close();
    EXPECT_EQ(ReadHost("IMG_0002.jpg"), "01234") << "what was written stays";
}

TEST_F(FileStreamTest, ClosingStampsTheFileWithTheTimestamp) {
    psCFileStream stream("C:\\IMG_0003.jpg");
    stream.SetTimestamp(994204800);
    stream.Open(3);
    stream.Write("x", 1);
    // The file's time is set on closing, after the last write, because a write would move it to
    // the current time again.
    stream.Close();
    struct stat info {};
    ASSERT_EQ(stat(HostFile("IMG_0003.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 994204800);
}

TEST_F(FileStreamTest, ANewDurableFileNeverOpensAnExistingNameOrFollowsALink) {
    std::ofstream(HostFile("victim"), std::ios::binary) << "victim";
    std::ofstream(HostFile("IMG_0001.jpg"), std::ios::binary) << "older";
    ASSERT_EQ(symlink(HostFile("victim").c_str(), HostFile("IMG_0002.jpg").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/file", HostFile("IMG_0003.jpg").c_str()), 0);
    // The three names are a plain file, a link to an existing file and a link whose target is
    // missing. Mode 3 would normally truncate or create, but kNewDurable has to refuse all of
    // them.
    for (const char* name : {"C:\\IMG_0001.jpg", "C:\\IMG_0002.jpg", "C:\\IMG_0003.jpg"}) {
        psCFileStream stream(name, psCFileStream::Creation::kNewDurable);
        const CThrown thrown = Thrown([&] { stream.Open(3); });
        EXPECT_EQ(thrown.code, 0x030000A3u) << name;
        // The platform's last error must still be readable after the exception has been caught, so
        // that a caller can tell a taken name from other open failures.
        EXPECT_EQ(platform::GetLastError(), platform::kErrorAlreadyExists) << name;
    }
    EXPECT_EQ(ReadHost("victim"), "victim");
    EXPECT_EQ(ReadHost("IMG_0001.jpg"), "older");
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/file"));

    psCFileStream fresh("C:\\IMG_0004.jpg", psCFileStream::Creation::kNewDurable);
    fresh.SetTimestamp(994204800);
    fresh.Open(3);
    fresh.Write("new", 3);
    fresh.Close();
    EXPECT_EQ(ReadHost("IMG_0004.jpg"), "new");
    struct stat info {};
    ASSERT_EQ(stat(HostFile("IMG_0004.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 994204800);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// ---- copy -------------------------------------------------------------------

TEST(CopyStream, ReportsProgressInQuartersOfNinetyNinePercentThenOneHundred) {
    CRecordingStream source;
    const Bytes picture = Pattern(200000);
    source.Fill(picture);
    CRecordingStream destination(psProgressMode::kDuring);
    psCopyStream(source, destination);
    // 200000 bytes take four writes, three of 65535 and one of 3395. After write k the percentage
    // is 99 * k / 4 rounded down, giving 24, 49, 74 and 99; the 100 is a separate final call.
    EXPECT_EQ(destination.percents, (std::vector<int>{0, 24, 49, 74, 99, 100}));
    EXPECT_EQ(Contents(destination), picture);
    // Fill bypasses the recorder, so these counts belong to the copy alone: the source is opened
    // for reading, the destination for truncating, and each is closed once.
    EXPECT_EQ(source.opens, std::vector<uint32_t>{1});
    EXPECT_EQ(destination.opens, std::vector<uint32_t>{3});
    EXPECT_EQ(source.closes, 1);
    EXPECT_EQ(destination.closes, 1);
}

TEST(CopyStream, CopiesInChunksAndWritesExactlyWhatWasRead) {
    struct Case {
        size_t size;
        std::vector<uint32_t> writes;
    };
    // The copy stops at the first read shorter than 65535. A source that is an exact multiple
    // needs one more read to find the end, and its 0 bytes are written too.
    const Case cases[] = {
        {65535, {65535, 0}},
        {0, {0}},
        {65536, {65535, 1}},
        {131070, {65535, 65535, 0}},
    };
    for (const Case& c : cases) {
        CRecordingStream source;
        source.Fill(Pattern(c.size));
        CRecordingStream destination;
        psCopyStream(source, destination);
        EXPECT_EQ(destination.writes, c.writes) << c.size;
        EXPECT_EQ(source.reads.size(), c.writes.size()) << c.size;
        EXPECT_EQ(Contents(destination), Pattern(c.size)) << c.size;
    }
}

TEST(CopyStream, TheProgressModeDecidesWhichCallsArrive) {
    struct Case {
        uint16_t mode;
        std::vector<int> percents;
    };
    // Mode 1 suppresses even the final call, 0 and 2 give just that one, and 3 gives them all.
    // With 65535 bytes there are two writes, so the steps are 99 / 2, which is 49, and 99.
    const Case cases[] = {
        {1, {}},
        {0, {100}},
        {2, {100}},
        {3, {0, 49, 99, 100}},
    };
    for (const Case& c : cases) {
        CRecordingStream source;
        source.Fill(Pattern(65535));
        CRecordingStream destination(c.mode);
        psCopyStream(source, destination);
        EXPECT_EQ(destination.percents, c.percents) << c.mode;
    }
}

TEST(CopyStream, ASmallSourceGetsOnlyTheFirstAndFinalCalls) {
    CRecordingStream source;
    source.Fill(Pattern(1000));
    source.Seek(1, 300);  // measuring the size restores the position
    CRecordingStream destination(psProgressMode::kDuring);
    psCopyStream(source, destination);
    // A copy that needs a single write reports no step between the first and the final call, so no
    // 99 appears.
    EXPECT_EQ(destination.percents, (std::vector<int>{0, 100}));
    // The first 1 is the test's own seek; the 3 and the second 1 are the copy going to the end to
    // learn the size and then back.
    EXPECT_EQ(source.seeks, (std::vector<uint32_t>{1, 3, 1}));
}

TEST(CopyStream, AFailureIsThrownAfterMinusOneAndBothStreamsAreClosed) {
    platform::CDebugCapture capture;
    struct Case {
        const char* name;
        std::function<void()> fail;
        psResult code;
    };
    // A failure from the SDK keeps its own code, while any other exception is turned into
    // 0x03000008. In both cases -1 takes the place of the final 100.
    const Case cases[] = {
        {"sdk failure", [] { psCheck(0x030000A8, "Pscstrms", 1); }, 0x030000A8},
        {"other exception", [] { throw std::runtime_error("no"); }, 0x03000008},
    };
    for (const Case& c : cases) {
        CRecordingStream source;
        source.Fill(Pattern(100));
        CRecordingStream destination(psProgressMode::kFinalOnly);
        destination.failWriteWith = c.fail;
        const CThrown thrown = Thrown([&] { psCopyStream(source, destination); });
        EXPECT_EQ(thrown.code, c.code) << c.name;
        EXPECT_EQ(destination.percents, std::vector<int>{-1}) << c.name;
        EXPECT_EQ(source.closes, 1) << c.name;
        EXPECT_EQ(destination.closes, 1) << c.name;
    }
}

TEST(CopyStream, AFailingProgressDisplayDoesNotFailTheCopy) {
    CRecordingStream source;
    source.Fill(Pattern(10));
    CRecordingStream destination(psProgressMode::kFinalOnly);
    destination.failProgress = true;
    // The recorder throws from the final progress call, and the copy has to swallow that because
    // the data has already arrived.
    EXPECT_NO_THROW(psCopyStream(source, destination));
    EXPECT_EQ(destination.percents, std::vector<int>{100});
}

TEST(CopyStream, IntoAFileItCarriesTheTimestampAndStopsOnAFullDisk) {
    CIsolatedEnvironment env;
    platform::CDebugCapture capture;
    CRecordingStream source;
    source.Fill(Pattern(100000));
    source.SetTimestamp(994204800);
    {
        psCFileStream file("C:\\IMG_0004.jpg");
        // The copy hands the source's timestamp to the file and closes it, so the time and size on
        // disk are final when it returns.
        psCopyStream(source, file);
        EXPECT_EQ(file.Timestamp(), 994204800u);
        struct stat info {};
        ASSERT_EQ(stat((env.Home() + "/IMG_0004.jpg").c_str(), &info), 0);
        EXPECT_EQ(info.st_mtime, 994204800);
        EXPECT_EQ(info.st_size, 100000);
    }
    // The first write of 65535 bytes fits. The second, of 34465, gets 4465 bytes through before
    // the fault, which makes 70000.
    platform::SetWriteFault(env.Home(), 70000);
    psCFileStream full("C:\\IMG_0005.jpg");
    // The source can be used again because the copy opens it anew and reads from the start.
    const CThrown thrown = Thrown([&] { psCopyStream(source, full); });
    platform::ClearWriteFault();
    EXPECT_EQ(thrown.code, 0x030000A8u);
    EXPECT_EQ(thrown.cls, "Stream");
    EXPECT_FALSE(full.IsOpen());
    struct stat info {};
    ASSERT_EQ(stat((env.Home() + "/IMG_0005.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 70000) << "the bytes that fit stay";
}

TEST(CopyStream, AnAsynchronousDestinationIsFilledOnAThreadOfItsOwn) {
    CRecordingStream source;
    source.Fill(Pattern(150000));
    CRecordingStream destination(psProgressMode::kDuring, true);
    psCopyStream(source, destination);  // returns at once
    // Both streams are locals still in use by the copying thread, so the test may not leave before
    // the final call. A failed wait ends the test before the contents are compared.
    ASSERT_TRUE(destination.WaitForFinalProgress());
    // The recorder adds to percents under this mutex from the other thread, so reading it here
    // takes the same lock.
    std::lock_guard<std::mutex> lock(destination.mutex);
    EXPECT_EQ(destination.percents, (std::vector<int>{0, 33, 66, 99, 100}));
    EXPECT_EQ(Contents(destination), Pattern(150000));
}

// ---- adapter ----------------------------------------------------------------

TEST(StreamAdapter, BuildsTheRecordOverTheStream) {
    CRecordingStream stream(psProgressMode::kDuring, true);
    // Set before the adapter is built, so that the record can pick it up.
    stream.SetPriority(1);
    psCStreamAdapter adapter(stream);
    pslStream* record = adapter.Stream();
    // The record is its own context: callbacks receive its address and find the stream from there.
    EXPECT_EQ(record->pContext, record);
    EXPECT_EQ(record->pDestructorTable, psCStreamAdapter::DestructorTable());
    EXPECT_EQ(record->bAsynchronous, 1);
    EXPECT_EQ(record->nPriority, 1);
    EXPECT_EQ(record->nProgressMode, 3);
    // The cast works because the public record sits at the start of the larger one, which adds the
    // pointer to the wrapped stream. The adapter refers to that stream and does not copy it.
    EXPECT_EQ(reinterpret_cast<psStreamAdapterRecord*>(record)->pStream, &stream);
    EXPECT_EQ(&adapter.Wrapped(), &stream);
}

TEST(StreamAdapter, CallbacksForwardWithLow16BitArguments) {
    CRecordingStream stream;
    psCStreamAdapter adapter(stream);
    pslStream* record = adapter.Stream();
    // Starts at a value that is not success, so the check proves that the callback wrote its
    // result.
    psResult result = 99;
    // The high half is dropped, so 0xABCD0003 opens with mode 3; the seek below likewise turns
    // 0x00010001 into origin 1.
    record->Open(record, 0xABCD0003, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(stream.opens, std::vector<uint32_t>{3});
    uint32_t size = 5;
    record->Write(record, "hello", &size, &result);
    EXPECT_EQ(result, 0u);
    record->Seek(record, 0x00010001, 1, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(record->Tell(record, &result), 1u);
    char buffer[8] = {};
    size = sizeof buffer;
    record->Read(record, buffer, &size, &result);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(buffer, 4), "ello");
    // The low 16 bits are read as a signed number: 0x0001FFFF becomes -1, the failure value, and
    // 0x00020064 becomes 100.
    for (uint32_t percent : {50u, 0xFFFFFFFFu, 0x0001FFFFu, 0x00020064u})
        record->Progress(record, percent, &result);
    EXPECT_EQ(stream.percents, (std::vector<int>{50, -1, -1, 100}));
    record->Close(record, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(stream.closes, 1);
}

TEST(StreamAdapter, CallbacksReportFailuresAsCodesAndNeverThrow) {
    platform::CDebugCapture capture;
    CRecordingStream stream;
    psCStreamAdapter adapter(stream);
    pslStream* record = adapter.Stream();
    psResult result = 0;
    uint32_t size = 1;
    char buffer[1];
    record->Read(record, buffer, &size, &result);
    EXPECT_EQ(result, 0x030000A1u) << "not open";
    // Tell has no spare return value for a failure, so it gives 0, and a caller has to look at the
    // result to tell that from the start of the stream.
    EXPECT_EQ(record->Tell(record, &result), 0u);
    EXPECT_EQ(result, 0x030000A1u);

    record->Open(record, 3, &result);
    record->Seek(record, 9, 0, &result);
    EXPECT_EQ(result, 0x030000A5u);
    // An exception from outside the SDK becomes the same general code that psCopyStream uses,
    // while the SDK exception set next keeps its own.
    stream.failWriteWith = [] { throw std::runtime_error("driver-side surprise"); };
    record->Write(record, "x", &size, &result);
    EXPECT_EQ(result, 0x03000008u);
    stream.failWriteWith = [] { throw psCDeviceException(0x03000089, nullptr, 0); };
    record->Write(record, "x", &size, &result);
    EXPECT_EQ(result, 0x03000089u) << "a stream callback has no stay-awake rule";
    // The hook from the previous step is still set and would give 0x03000089, so the other code
    // shows that the null size is refused before the stream's Write is called.
    record->Write(record, "x", nullptr, &result);
    EXPECT_EQ(result, 0x03000062u) << "a null size is refused";
}

}  // namespace
