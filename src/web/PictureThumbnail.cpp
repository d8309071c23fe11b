/*
 * Turns a JPEG in memory into a small one in three steps: a reduced decode, a box average down to
 * the exact size, and a new encode. MakeThumbnail chooses the size and joins the steps; the pixels
 * pass between them as packed RGB rows, three bytes a pixel with no padding.
 */
#include "web/PictureThumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/Libjpeg.h"

namespace {

constexpr int kQuality = 80;

// Each thumbnail pixel is the mean of the pixels of the picture it covers.
std::vector<uint8_t> AverageDown(const CRgbPicture& picture, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // Each band ends where the next begins, so no row is skipped or counted twice: 5 rows into
        // 3 give 0-1, 1-3 and 3-5, the end excluded. The max keeps a band at least one row high,
        // so count is never 0.
        const uint32_t top = y * picture.height / height;
        const uint32_t bottom = std::max(top + 1, (y + 1) * picture.height / height);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t left = x * picture.width / width;
            const uint32_t right = std::max(left + 1, (x + 1) * picture.width / width);
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t py = top; py < bottom; ++py)
                for (uint32_t px = left; px < right; ++px)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture.rgb[(size_t{py} * picture.width + px) * 3 + size_t(c)];
            const uint32_t count = (bottom - top) * (right - left);
            for (int c = 0; c < 3; ++c)
                out[(size_t{y} * width + x) * 3 + size_t(c)] = uint8_t(sum[c] / count);
        }
    }
    return out;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, which
// OnCompressError casts to the whole struct to reach the jump buffer.
struct CCompressError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnCompressError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<CCompressError*>(info->err)->jump, 1);
}

// libjpeg reports a failure by longjmp; nothing with a destructor lives
// between the setjmp and the calls.
bool Encode(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, std::string* out) {
    jpeg_compress_struct info{};
    CCompressError error{};
    info.err = jpeg_std_error(&error.manager);
    // The library's own error_exit ends the process; this one returns to the setjmp below instead.
    error.manager.error_exit = OnCompressError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // libjpeg advances next_scanline itself as it accepts rows, which is what ends this loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t{info.next_scanline} * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the buffer and jpeg_destroy_compress does not free it, so it is
    // copied out and freed here.
    out->assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

}  // namespace

bool MakeThumbnail(const std::string& jpeg, std::string* thumbnail) {
    const CJpegPictureResult decoded = DecodeJpegPicture(
        reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), kThumbnailWidth, 1);
    const CRgbPicture& picture = decoded.picture;
    if (!decoded.decoded || picture.width == 0 || picture.height == 0) return false;
    // A picture narrower than the thumbnail keeps its width and is not enlarged.
    const uint32_t width = std::min<uint32_t>(kThumbnailWidth, picture.width);
    // A decoded 750 x 500 gives 500 * 160 / 750 = 106 rows. The product is taken in 64 bits so it
    // cannot overflow, and a very wide strip that would round to 0 rows gets 1.
    const uint32_t height =
        std::max<uint32_t>(1, uint32_t(uint64_t{picture.height} * width / picture.width));
    return Encode(AverageDown(picture, width, height), width, height, thumbnail);
}
