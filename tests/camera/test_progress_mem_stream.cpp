// The memory stream a picture arrives in moves the owner's progress display.
#include <gtest/gtest.h>

#include <vector>

#include "camera/CProgressMemStream.h"
#include "psdk/psCopyStream.h"

namespace {

// The i / 251 term breaks the 256-byte cycle that i * 7 alone would have, so a block copied twice
// or out of place shows up: byte 0 is 0, but byte 256 is 1793 cut to 8 bits, which is 1.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

TEST(ProgressMemStream, ForwardsProgressToItsReceiver) {
    struct CReceiver : psIProgressReceiver {
        void SetTransferProgress(int percent) override { percents.push_back(percent); }
        std::vector<int> percents;
    } receiver;
    CProgressMemStream shown(0x300000, &receiver);
    EXPECT_EQ(shown.ProgressMode(), psProgressMode::kDuring);
    psCMemStream source(16, 16);
    const std::vector<uint8_t> bytes = Pattern(200000);
    source.Open(3);
    source.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    psCopyStream(source, shown);
    // Comparing the whole list pins the order and number of reports, from 0 to a single closing
    // 100.
    EXPECT_EQ(receiver.percents, (std::vector<int>{0, 24, 49, 74, 99, 100}));
    EXPECT_EQ(std::vector<uint8_t>(shown.Data(), shown.Data() + shown.Length()), bytes);

    // A null receiver is allowed and turns progress off; the writes below must work without one.
    CProgressMemStream silent(16, nullptr);
    EXPECT_EQ(silent.ProgressMode(), psProgressMode::kNone);
    silent.Open(3);
    silent.Write("x", 1);
    EXPECT_EQ(silent.Capacity(), 16u);
    const std::vector<uint8_t> more = Pattern(16);
    // One byte is already held, so these 16 make 17, one past the capacity, and force exactly one
    // growth step.
    silent.Write(more.data(), 16);
    EXPECT_EQ(silent.Capacity(), 16u + 10240u) << "growth step 10240";
}

}  // namespace
