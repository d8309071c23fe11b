#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "imaging/JpegMemorySource.h"

namespace {

// A decompressor whose warnings are counted but not printed.
class MemorySourceTest : public testing::Test {
protected:
    void SetUp() override {
        // The error manager must be in place before jpeg_create_decompress, which reports its own
        // failures through it. jpeg_std_error fills in all handlers, so emit_message can only be
        // replaced afterwards.
        m_decoder.err = jpeg_std_error(&m_errors);
        m_errors.emit_message = [](j_common_ptr decoder, int level) {
            // libjpeg marks warnings with a negative level; trace messages have 0 or more and are
            // ignored here.
            if (level < 0) ++decoder->err->num_warnings;
        };
        jpeg_create_decompress(&m_decoder);
    }
    void TearDown() override { jpeg_destroy_decompress(&m_decoder); }

    jpeg_decompress_struct m_decoder{};
    jpeg_error_mgr m_errors{};
};

TEST_F(MemorySourceTest, HandsOutTheBytesAndSkipsWithinThem) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    SetMemorySource(&m_decoder, bytes, sizeof(bytes));
    jpeg_source_mgr* source = m_decoder.src;
    EXPECT_EQ(source->next_input_byte, bytes);
    EXPECT_EQ(source->bytes_in_buffer, 5u);
    source->skip_input_data(&m_decoder, 0);
    // Zero and negative skips must leave the position alone, not move it backwards.
    source->skip_input_data(&m_decoder, -3);
    EXPECT_EQ(source->bytes_in_buffer, 5u);
    source->skip_input_data(&m_decoder, 2);
    EXPECT_EQ(source->next_input_byte, bytes + 2);
    EXPECT_EQ(source->bytes_in_buffer, 3u);
    EXPECT_EQ(source->resync_to_restart, jpeg_resync_to_restart);
}

TEST_F(MemorySourceTest, SkippingPastTheEndStopsAtTheEnd) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    for (const long skip : {5L, 6L, 1L << 30}) {
        SetMemorySource(&m_decoder, bytes, sizeof(bytes));
        m_decoder.src->skip_input_data(&m_decoder, skip);
        EXPECT_EQ(m_decoder.src->next_input_byte, bytes + 5) << skip;
        EXPECT_EQ(m_decoder.src->bytes_in_buffer, 0u) << skip;
    }
}

TEST_F(MemorySourceTest, RefillAfterTheEndGivesAFakeEndOfImageAndWarns) {
    const uint8_t bytes[] = {0xFF, 0xD8};
    SetMemorySource(&m_decoder, bytes, sizeof(bytes));
    // Uses up both real bytes first, so that the refill has nothing left and must supply the
    // two-byte end marker.
    m_decoder.src->skip_input_data(&m_decoder, 2);
    ASSERT_TRUE(m_decoder.src->fill_input_buffer(&m_decoder));
    ASSERT_EQ(m_decoder.src->bytes_in_buffer, 2u);
    EXPECT_EQ(m_decoder.src->next_input_byte[0], 0xFF);
    EXPECT_EQ(m_decoder.src->next_input_byte[1], JPEG_EOI);
    EXPECT_EQ(m_errors.num_warnings, 1);
    EXPECT_EQ(m_errors.msg_code, JWRN_JPEG_EOF);
}

// Windows: the bytes come a window at a time, each window is handed back
// once the decoder has moved past it, and a skip may cross windows.
TEST_F(MemorySourceTest, WindowsComeInTurnAndAreHandedBackWhenPassed) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    std::vector<std::pair<size_t, size_t>> finished;  // offset, count
    CJpegSourceWindows windows;
    windows.window = 2;
    windows.finished = [&](const uint8_t* begin, size_t count) {
        finished.emplace_back(size_t(begin - bytes), count);
    };
    SetMemorySource(&m_decoder, bytes, sizeof(bytes), &windows);
    jpeg_source_mgr* source = m_decoder.src;
    EXPECT_EQ(source->next_input_byte, bytes);
    EXPECT_EQ(source->bytes_in_buffer, 2u);
    source->skip_input_data(&m_decoder, 2);  // the whole first window
    ASSERT_TRUE(source->fill_input_buffer(&m_decoder));
    EXPECT_EQ(source->next_input_byte, bytes + 2);
    EXPECT_EQ(source->bytes_in_buffer, 2u);
    source->skip_input_data(&m_decoder, 3);  // past the second window, into the third
    ASSERT_TRUE(source->fill_input_buffer(&m_decoder));
    EXPECT_EQ(source->next_input_byte, bytes + 5);
    EXPECT_EQ(source->bytes_in_buffer, 2u);
    source->skip_input_data(&m_decoder, 100);  // past the end
    ASSERT_TRUE(source->fill_input_buffer(&m_decoder));
    EXPECT_EQ(source->next_input_byte[0], 0xFF);
    EXPECT_EQ(source->next_input_byte[1], JPEG_EOI);
    EXPECT_EQ(m_errors.num_warnings, 1);
    EXPECT_EQ(finished, (std::vector<std::pair<size_t, size_t>>{{0, 2}, {2, 3}}));
}

}  // namespace
