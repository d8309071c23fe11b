#include <gtest/gtest.h>

#include "imaging/RawHeap.h"
#include "support/CiffBuilder.h"

namespace {

using fixtures::CiffBuilder;
using Bytes = std::vector<uint8_t>;

// The two pictures differ in length, 5 and 6 bytes, so mixed-up entries fail on size as well as on
// content.
const Bytes kJpegA = {0xFF, 0xD8, 'a', 0xFF, 0xD9};
const Bytes kJpegB = {0xFF, 0xD8, 'b', 'b', 0xFF, 0xD9};

Bytes DataOf(const Bytes& file, const CRawHeapEntry& entry) {
    return Bytes(file.begin() + static_cast<long>(entry.position),
                 file.begin() + static_cast<long>(entry.position + entry.size));
}

TEST(RawHeap, FindsEveryJpegEntryInOrder) {
    const Bytes file = CiffBuilder()
                           .Add(0x0032, {1, 2, 3})
                           .Add(kRawHeapJpegTag, kJpegA)
                           .Add(0x300A, {4, 5})
                           .Add(kRawHeapJpegTag, kJpegB)
                           .Build();
    const std::vector<CRawHeapEntry> all = ScanRawHeap(file.data(), file.size());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].tag, 0x0032);
    EXPECT_EQ(all[2].tag, 0x300A);
    const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(file.data(), file.size());
    ASSERT_EQ(jpegs.size(), 2u);
    EXPECT_EQ(DataOf(file, jpegs[0]), kJpegA);
    EXPECT_EQ(DataOf(file, jpegs[1]), kJpegB);
    EXPECT_EQ(jpegs[0].offset, 3u);
    EXPECT_EQ(jpegs[0].position, CiffBuilder::kHeaderLength + 3);
}

TEST(RawHeap, NoJpegEntryGivesNone) {
    const Bytes file = CiffBuilder().Add(0x0032, {1, 2, 3}).Build();
    EXPECT_TRUE(FindJpegEntries(file.data(), file.size()).empty());
    EXPECT_EQ(ScanRawHeap(file.data(), file.size()).size(), 1u);
}

// Entries whose data lies outside the bytes received are skipped; the rest
// of the directory is still read.
TEST(RawHeap, EntriesPointingOutsideAreSkipped) {
    const struct {
        const char* name;
        uint32_t size, offset;
    } bad[] = {{"offset past the end", 5, 100000},
               {"size past the end", 100000, 0},
               {"offset + size wraps 32 bits", 0x20, 0xFFFFFFF0u},
               {"both maximal", 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        const Bytes file = CiffBuilder()
                               .Add(kRawHeapJpegTag, kJpegA)
                               .AddRaw(kRawHeapJpegTag, b.size, b.offset)
                               .Add(kRawHeapJpegTag, kJpegB)
                               .Build();
        const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(file.data(), file.size());
        ASSERT_EQ(jpegs.size(), 2u);
        EXPECT_EQ(DataOf(file, jpegs[0]), kJpegA);
        EXPECT_EQ(DataOf(file, jpegs[1]), kJpegB);
    }
}

TEST(RawHeap, EntryReachingExactlyToTheEndIsKept) {
    const auto build = [](uint32_t size) {
        return CiffBuilder().Add(0x0001, {}).AddRaw(0x0002, size, 0).Build();
    };
    const uint32_t toEnd = static_cast<uint32_t>(build(0).size() - CiffBuilder::kHeaderLength);
    const Bytes exact = build(toEnd);
    const std::vector<CRawHeapEntry> kept = ScanRawHeap(exact.data(), exact.size());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].position + kept[1].size, exact.size());
    const Bytes oneMore = build(toEnd + 1);
    EXPECT_EQ(ScanRawHeap(oneMore.data(), oneMore.size()).size(), 1u);
}

// Stores the lowest byte first, so 0x12345678 becomes 78 56 34 12. A position outside the file
// throws from at() instead of writing past the vector.
void PutLe32(Bytes& file, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) file.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Header, directory offset or directory outside the data: the scan stops at
// what it cannot read and returns what it has read.
TEST(RawHeap, DirectoryOutsideTheDataStopsTheScan) {
    const Bytes good =
        CiffBuilder().Add(kRawHeapJpegTag, kJpegA).Add(kRawHeapJpegTag, kJpegB).Build();
    Bytes headerOutside = good;
    PutLe32(headerOutside, 2, 0xFFFFFFF0u);
    Bytes directoryOutside = good;
    PutLe32(directoryOutside, good.size() - 4, 0xFFFFFFFFu);
    Bytes directoryAtTheEnd = good;
    PutLe32(directoryAtTheEnd, good.size() - 4,
            static_cast<uint32_t>(good.size() - 1 - CiffBuilder::kHeaderLength));
    Bytes countTooLarge = good;
    const size_t countAt = CiffBuilder::kHeaderLength + kJpegA.size() + kJpegB.size();
    countTooLarge[countAt] = 0xFF;
    countTooLarge[countAt + 1] = 0xFF;

    const struct {
        const char* name;
        Bytes file;
        size_t expected;
    } cases[] = {{"empty", {}, 0},
                 {"too short for a header", {'I', 'I', 26, 0, 0}, 0},
                 {"header length outside", headerOutside, 0},
                 {"directory offset outside", directoryOutside, 0},
                 {"directory count cut off", directoryAtTheEnd, 0},
                 {"more entries than bytes", countTooLarge, 2},
                 {"cut inside the directory", Bytes(good.begin(), good.end() - 7), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CRawHeapEntry> entries = ScanRawHeap(c.file.data(), c.file.size());
        EXPECT_EQ(entries.size(), c.expected);
        for (const CRawHeapEntry& entry : entries) {
            EXPECT_LE(entry.position + entry.size, c.file.size());
        }
    }
    EXPECT_TRUE(ScanRawHeap(nullptr, 100).empty());
}

}  // namespace
