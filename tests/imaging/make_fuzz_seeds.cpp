// Writes the fuzzers' seed corpora from the test fixtures:
//   make_fuzz_seeds <source>/fuzz
// fills fuzz/exif/corpus, fuzz/raw_heap/corpus and fuzz/jpeg_decode/corpus
// with small pictures (a few KB each).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ExifBuilder.h"
#include "support/CiffBuilder.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::ExifBuilder;
using fixtures::ExifIfd;

// Creates missing parent folders too and replaces a file of the same name. The result is false if
// the file could not be opened or the write failed, as either one leaves the stream in a failed
// state.
bool Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Describes one made-up shot, with the same values for either byte order, so that two seeds can
// differ in model and byte order alone.
ExifBuilder ShotExif(bool intel, const std::string& model) {
    std::vector<uint16_t> settings(37, 0);
    settings[1] = 2;
    settings[2] = 100;
    settings[3] = 4;
    settings[4] = 1;
    settings[16] = 17;
    settings[20] = 0;
    settings[11] = 5;
    settings[26] = 69;
    settings[34] = 1;
    std::vector<uint16_t> shotInfo(20, 0);
    shotInfo[7] = 3;
    // Stores -12 in an unsigned 16-bit value: 65536 - 12 is 65524, or 0xFFF4, which reads as -12
    // when taken as signed.
    shotInfo[15] = 65536 - 12;
    ExifBuilder exif(intel);
    exif.Ascii(ExifIfd::kIfd0, 272, model).Ascii(ExifIfd::kIfd0, 306, "2002:05:18 14:03:22");
    exif.Rational(ExifIfd::kExif, 33434, 1, 60)
        .Rational(ExifIfd::kExif, 33437, 28, 10)
        .Rational(ExifIfd::kExif, 37380, -1, 3, fixtures::kExifSRational)
        .Rational(ExifIfd::kExif, 37382, 5, 2)
        .Short(ExifIfd::kExif, 37383, 1)
        .Rational(ExifIfd::kExif, 37386, 7, 1)
        .Short(ExifIfd::kExif, 40962, 1600)
        .Long(ExifIfd::kExif, 40963, 1200);
    exif.Shorts(ExifIfd::kMakerNote, 1, settings)
        .Shorts(ExifIfd::kMakerNote, 4, shotInfo)
        .Ascii(ExifIfd::kMakerNote, 7, "Firmware Version 1.00")
        .Ascii(ExifIfd::kMakerNote, 9, "Owner");
    return exif;
}

Bytes Gradient(uint32_t width, uint32_t height) {
    Bytes rgb(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Widening to size_t before multiplying keeps the index from overflowing 32 bits. The
            // casts below keep the low byte, so the colours repeat: at y = 86, y * 3 is 258 and is
            // stored as 2.
            uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x + y);
        }
    }
    return rgb;
}

Bytes SmallJpeg(uint32_t width, uint32_t height, fixtures::JpegOptions options = {}) {
    // The options are a copy, so the caller's stay as they were; a quality set by the caller is
    // overridden to keep the seeds small.
    options.quality = 50;
    return fixtures::EncodeJpeg(Gradient(width, height), width, height, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source>/fuzz\n", argv[0]);
        return 2;
    }
    const std::filesystem::path fuzz = argv[1];
    const std::filesystem::path exif = fuzz / "exif" / "corpus";
    const std::filesystem::path raw = fuzz / "raw_heap" / "corpus";
    const std::filesystem::path jpeg = fuzz / "jpeg_decode" / "corpus";
    // Each result is combined with &=, which still makes the call after a failure: the remaining
    // seeds are written and the program returns 1 at the end.
    bool ok = true;

    const ExifBuilder g2 = ShotExif(true, "Canon PowerShot G2");
    const ExifBuilder pro90 = ShotExif(false, "Canon PowerShot Pro90 IS");
    fixtures::JpegOptions withExif;
    withExif.jfif = false;
    // The encoder gets the payload alone, while PictureWithSegments below needs the complete
    // segment with its marker and length.
    withExif.app1.push_back(g2.App1Payload());
    const Bytes thumbnail = SmallJpeg(32, 24, withExif);
    ok &= Write(exif, "g2_intel.exif", fixtures::PictureWithSegments({g2.App1Segment()}));
    ok &= Write(exif, "pro90_motorola.exif", fixtures::PictureWithSegments({pro90.App1Segment()}));
    ok &= Write(exif, "thumbnail.jpg", thumbnail);
    ok &= Write(exif, "no_exif.jpg", SmallJpeg(16, 16));

    const Bytes shown = SmallJpeg(48, 32);
    // Two pictures share the tag 0x2007, with a broken entry of that tag between them. Its two
    // numbers add up to exactly 2^32, so a reader that sums them in 32 bits gets 0 and would miss
    // that they lie outside the file.
    ok &= Write(raw, "two_jpegs.crw",
                fixtures::CiffBuilder()
                    .Add(0x0032, {1, 2, 3, 4})
                    .Add(0x2007, shown)
                    .AddRaw(0x2007, 0x100, 0xFFFFFF00u)
                    .Add(0x2007, thumbnail)
                    .Build());
    ok &= Write(raw, "no_jpeg.crw", fixtures::CiffBuilder().Add(0x300A, {9, 9}).Build());

    fixtures::JpegOptions progressive;
    progressive.progressive = true;
    fixtures::JpegOptions gray;
    gray.grayscale = true;
    fixtures::JpegOptions cmyk;
    cmyk.cmyk = true;
    // Kept in a variable because it is written whole and then again cut short.
    const Bytes reduced = SmallJpeg(660, 8);
    ok &= Write(jpeg, "direct_16x16.jpg", SmallJpeg(16, 16));
    ok &= Write(jpeg, "reduced_660x8.jpg", reduced);
    ok &= Write(jpeg, "tall_8x500.jpg", SmallJpeg(8, 500));
    ok &= Write(jpeg, "halved_1810x4.jpg", SmallJpeg(1810, 4));
    ok &= Write(jpeg, "progressive_48x32.jpg", SmallJpeg(48, 32, progressive));
    ok &= Write(jpeg, "gray_24x16.jpg", SmallJpeg(24, 16, gray));
    ok &= Write(jpeg, "cmyk_16x16.jpg", SmallJpeg(16, 16, cmyk));
    // Keeps the first two thirds, so 3000 bytes would become 2000, and the picture ends without
    // its end marker.
    ok &= Write(jpeg, "truncated_660x8.jpg",
                Bytes(reduced.begin(), reduced.begin() + reduced.size() * 2 / 3));
    ok &= Write(jpeg, "exif_32x24.jpg", thumbnail);
    return ok ? 0 : 1;
}
