/*
 * Checks the libjpeg source manager that SetMemorySource installs for reading from a byte array.
 * The tests call its callbacks directly, as the decoder would, and watch the read position and the
 * bytes left; no image is decoded.
 */
#include <gtest/gtest.h>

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

}  // namespace
