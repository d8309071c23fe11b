/*
 * Checks that CExifAttributes turns the Exif block of a JPEG into the expected text, and that
 * damaged input either gives empty attributes or throws ExifException. The shot-based tests start
 * from a Shot, which BuildExif writes into an ExifBuilder, PictureOf wraps into a picture and
 * Parse hands to the class; Line then picks a single line out of the text. The damage tests patch
 * raw TIFF bytes at computed offsets instead, and wrap them again with ExifPayload and Segment.
 * The expected texts depend on the default Shot, so a changed default there means changed
 * expectations in the tests built on it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "ExifBuilder.h"
#include "imaging/CExifAttributes.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::ExifBuilder;
using fixtures::ExifIfd;
using Bytes = std::vector<uint8_t>;

// The settings of one shot, as a camera would write them.
struct Shot {
    std::string model = "Canon PowerShot G2";
    std::string dateTime = "2002:05:18 14:03:22";
    std::string firmware = "Firmware Version 1.00";
    std::string owner = "Jo";  // short enough to sit in the value field
    // Numerator and denominator are kept apart so that a case can set a denominator to 0 or give
    // an unreduced fraction: 10/10000 has to print as 1/1000 sec.
    int32_t exposureNum = 1, exposureDen = 125;
    int32_t apertureNum = 45, apertureDen = 10;
    int32_t biasNum = 2, biasDen = 3;
    int32_t distanceNum = 325, distanceDen = 100;
    int32_t focalNum = 2150, focalDen = 100;
    uint16_t metering = 2;
    // These reach the "Image size" line from the Exif tags, except when cameraSettings[3] is 4:
    // the CcdRawSize case then expects 2048 x 1536 whatever stands here.
    uint16_t width = 2272, height = 1704;
    // The zeros matter as much as the values set below. Index 2 at 0 leaves out the self-timer
    // line, index 5 at 0 gives single frame shooting, index 13 at 0 normal contrast, and index 26
    // at 0 keeps the focal length from the Exif tag. With 37 elements, index 34, the highest one a
    // case sets, is still present.
    std::vector<uint16_t> cameraSettings = [] {
        std::vector<uint16_t> s(37, 0);
        s[1] = 2;        // macro off
        s[3] = 5;        // super fine
        s[4] = 1;        // flash auto
        s[14] = 1;       // saturation high
        // Stored unsigned but read as signed: 0xFFFF is -1, which prints as "Low".
        s[15] = 0xFFFF;  // sharpness low
        s[16] = 17;      // ISO 100
        s[20] = 3;       // Av
        return s;
    }();
    std::vector<uint16_t> shotInfo = [] {
        std::vector<uint16_t> s(20, 0);
        s[7] = 1;            // daylight
        // 65536 - 12 is 65524, the 16-bit pattern of -12. Divided by 32 that is -0.375 EV, and the
        // text shows it as the nearby third, "-1/3".
        s[15] = 65536 - 12;  // -12/32 EV
        return s;
    }();
};

// Writes the shot into three directories: model and date into IFD0, the exposure data into the
// Exif IFD, and the camera's own arrays and strings into the maker note. The flag picks the byte
// order, true for Intel ("II") and false for Motorola ("MM").
ExifBuilder BuildExif(const Shot& shot, bool intel) {
    ExifBuilder exif(intel);
    exif.Ascii(ExifIfd::kIfd0, 272, shot.model).Ascii(ExifIfd::kIfd0, 306, shot.dateTime);
    // The exposure bias is the one value here written as a signed rational, because it can be
    // negative: BiasNegative stores -5/3, and -5 read as unsigned would be 4294967291.
    exif.Rational(ExifIfd::kExif, 33434, shot.exposureNum, shot.exposureDen)
        .Rational(ExifIfd::kExif, 33437, shot.apertureNum, shot.apertureDen)
        .Rational(ExifIfd::kExif, 37380, shot.biasNum, shot.biasDen, fixtures::kExifSRational)
        .Rational(ExifIfd::kExif, 37382, shot.distanceNum, shot.distanceDen)
        .Short(ExifIfd::kExif, 37383, shot.metering)
        .Rational(ExifIfd::kExif, 37386, shot.focalNum, shot.focalDen)
        .Short(ExifIfd::kExif, 40962, shot.width)
        .Short(ExifIfd::kExif, 40963, shot.height);
    // Tag 1 carries the settings array and tag 4 the shot info array. Their lengths come from the
    // vectors, so a case can shorten an array with resize() to test what a missing element reads
    // as.
    exif.Shorts(ExifIfd::kMakerNote, 1, shot.cameraSettings)
        .Shorts(ExifIfd::kMakerNote, 4, shot.shotInfo)
        .Ascii(ExifIfd::kMakerNote, 7, shot.firmware)
        .Ascii(ExifIfd::kMakerNote, 9, shot.owner);
    return exif;
}

Bytes PictureOf(const ExifBuilder& exif) {
    return fixtures::PictureWithSegments({exif.App1Segment()});
}

// Callers pass temporaries and ask for the text in a later statement, when the picture's bytes are
// already gone. The attributes must therefore be complete after construction and not point back
// into the picture.
CExifAttributes Parse(const Bytes& picture) {
    return CExifAttributes(picture.data(), static_cast<uint32_t>(picture.size()));
}

// Splits at each CR LF pair and keeps what follows the last pair as a final line. "a\r\nb" gives
// "a" and "b"; an empty text gives one empty line. A lone CR or LF does not split.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
        lines.push_back(text.substr(start, at - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The line with the given label, or "(none)".
std::string Line(const std::string& text, const std::string& label) {
    for (const std::string& line : Lines(text)) {
        // The colon is part of the comparison, so that "Flash" finds "Flash: Auto" and not "Flash
        // exposure compensation: -1/3". The match must start at position 0 of the line.
        if (line.rfind(label + ":", 0) == 0) return line;
    }
    return "(none)";
}

// The whole text for a default Shot, in the order the lines must appear. Lines are separated by CR
// LF and the last one has no line end. There is no self-timer or stabilisation line, since those
// appear only for certain settings or models.
const char* const kG2Text =
    "Camera Model: Canon PowerShot G2\r\n"
    "Firmware: Firmware Version 1.00\r\n"
    "Owner: Jo\r\n"
    "Date/Time: 2002:05:18 14:03:22\r\n"
    "Shutter speed: 1/125 sec\r\n"
    "Aperture: 4.5\r\n"
    "Exposure mode: Av\r\n"
    "Exposure compensation: +2/3\r\n"
    "Flash: Auto\r\n"
    "Flash exposure compensation: -1/3\r\n"
    "Metering mode: Centre-weighted average\r\n"
    "Shooting mode: Single frame shooting\r\n"
    "ISO: 100\r\n"
    "Focal length: 21.5 mm\r\n"
    "Subject distance: 3.25 m\r\n"
    "Macro focus: Off\r\n"
    "AF mode: Single\r\n"
    "Image size: 2272 x 1704\r\n"
    "Image quality: Super fine\r\n"
    "White balance: Daylight\r\n"
    "Saturation: High\r\n"
    "Sharpness: Low\r\n"
    "Contrast: Normal";

// The parameter is the byte order: true builds an Intel block, false a Motorola one. The same shot
// has to give the same text either way.
class ExifByteOrderTest : public testing::TestWithParam<bool> {};

TEST_P(ExifByteOrderTest, ReadsEveryAttributeOfAShot) {
    const CExifAttributes attributes = Parse(PictureOf(BuildExif(Shot{}, GetParam())));
    EXPECT_EQ(attributes.IsIntel(), GetParam());
    EXPECT_EQ(attributes.GetAttributeText(), kG2Text);
    EXPECT_EQ(attributes.GetSummaryText(), "1/125 sec, f/4.5");
}

// The block must also be found in the output of an encoder. The picture is only 64 x 48, yet the
// expected text still says 2272 x 1704: the image size comes from the Exif tags, not from the JPEG
// frame.
TEST_P(ExifByteOrderTest, ReadsTheBlockInsideARealJpeg) {
    const ExifBuilder exif = BuildExif(Shot{}, GetParam());
    fixtures::JpegOptions options;
    options.app1.push_back(exif.App1Payload());
    const Bytes jpeg = fixtures::EncodeJpeg(fixtures::NoisePixels(64, 48), 64, 48, options);
    EXPECT_EQ(Parse(jpeg).GetAttributeText(), kG2Text);
}

// The generator turns the flag into a readable test name; GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Orders, ExifByteOrderTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Intel" : "Motorola";
                         });

// One change to the shot, and the line it must give ("(none)" when absent).
struct LineCase {
    // Becomes part of the test name through the generator at the end of the case list, so it must
    // be unique and hold only letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything; a case
    // can only alter the Shot it is given.
    void (*change)(Shot&);
    const char* label;
    // The complete line with its label, not just the value, compared for exact equality. "Flash: "
    // with its trailing space means that the line is there but its value is empty, which differs
    // from "(none)".
    const char* expected;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class ExifLineTest : public testing::TestWithParam<LineCase> {};

// Applies the change once to a fresh default Shot, then builds and parses that shot in both byte
// orders. A failure message ends in II or MM to tell which order broke.
TEST_P(ExifLineTest, GivesTheLine) {
    Shot shot;
    GetParam().change(shot);
    for (const bool intel : {true, false}) {
        const std::string text = Parse(PictureOf(BuildExif(shot, intel))).GetAttributeText();
        EXPECT_EQ(Line(text, GetParam().label), GetParam().expected) << (intel ? "II" : "MM");
    }
}

// Each case changes as little as it needs, so the other settings keep their defaults. Self-timer
// values are tenths of a second: 100 gives "10 secs" and 25 gives "2.5 secs". Flash compensation
// is in 1/32 EV, so 32 gives "+1", and the line disappears only when the flash setting is 0.
// Unknown codes mostly leave the value empty after the label, but quality 7 prints "Unknown" and
// focal code 70 falls back to the Exif focal length. A zero denominator makes the value 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifLineTest,
    testing::Values(
        LineCase{"Shutter03", [](Shot& s) { s.exposureNum = 3, s.exposureDen = 10; },
                 "Shutter speed", "Shutter speed: 0.3 sec"},
        LineCase{"Shutter025", [](Shot& s) { s.exposureNum = 1, s.exposureDen = 4; },
                 "Shutter speed", "Shutter speed: 1/4 sec"},
        LineCase{"Shutter2", [](Shot& s) { s.exposureNum = 2, s.exposureDen = 1; }, "Shutter speed",
                 "Shutter speed: 2 sec"},
        LineCase{"Shutter1_60", [](Shot& s) { s.exposureNum = 1, s.exposureDen = 60; },
                 "Shutter speed", "Shutter speed: 1/60 sec"},
        LineCase{"Shutter1_1000", [](Shot& s) { s.exposureNum = 10, s.exposureDen = 10000; },
                 "Shutter speed", "Shutter speed: 1/1000 sec"},
        LineCase{"ShutterZeroDenominator", [](Shot& s) { s.exposureDen = 0; }, "Shutter speed",
                 "Shutter speed: 0 sec"},
        LineCase{"Aperture8", [](Shot& s) { s.apertureNum = 8, s.apertureDen = 1; }, "Aperture",
                 "Aperture: 8"},
        LineCase{"ApertureSixDigits", [](Shot& s) { s.apertureNum = 1, s.apertureDen = 3; },
                 "Aperture", "Aperture: 0.333333"},
        LineCase{"BiasNegative", [](Shot& s) { s.biasNum = -5, s.biasDen = 3; },
                 "Exposure compensation", "Exposure compensation: -1 2/3"},
        LineCase{"FlashOff", [](Shot& s) { s.cameraSettings[4] = 0; },
                 "Flash exposure compensation", "(none)"},
        LineCase{"FlashAutoShowsCompensation", [](Shot& s) { s.shotInfo[15] = 32; },
                 "Flash exposure compensation", "Flash exposure compensation: +1"},
        LineCase{"FlashUnknownLeavesItEmpty", [](Shot& s) { s.cameraSettings[4] = 9; }, "Flash",
                 "Flash: "},
        LineCase{"FlashRedEye", [](Shot& s) { s.cameraSettings[4] = 6; }, "Flash",
                 "Flash: On + red eye reduction"},
        LineCase{"OwnerEmpty", [](Shot& s) { s.owner.clear(); }, "Owner", "(none)"},
        LineCase{"OwnerLong", [](Shot& s) { s.owner = "Orval Systems"; }, "Owner",
                 "Owner: Orval Systems"},
        // A camera's string cannot add a line or reach the terminal as an escape.
        LineCase{"OwnerWithControlCharacters",
                 [](Shot& s) { s.owner = "Jo\r\nISO: 3200\x1b[2J\x7f"; }, "Owner",
                 "Owner: Jo??ISO: 3200?[2J?"},
        LineCase{"SelfTimerOff", [](Shot&) {}, "Self-timer", "(none)"},
        LineCase{"SelfTimer10", [](Shot& s) { s.cameraSettings[2] = 100; }, "Self-timer",
                 "Self-timer: 10 secs"},
        LineCase{"SelfTimer2_5", [](Shot& s) { s.cameraSettings[2] = 25; }, "Self-timer",
                 "Self-timer: 2.5 secs"},
        LineCase{"CcdRawSize", [](Shot& s) { s.cameraSettings[3] = 4; }, "Image size",
                 "Image size: 2048 x 1536"},
        LineCase{"QualityUnknown", [](Shot& s) { s.cameraSettings[3] = 7; }, "Image quality",
                 "Image quality: Unknown"},
        LineCase{"Continuous", [](Shot& s) { s.cameraSettings[5] = 1; }, "Shooting mode",
                 "Shooting mode: Continuous shooting"},
        LineCase{"MacroOn", [](Shot& s) { s.cameraSettings[1] = 1; }, "Macro focus",
                 "Macro focus: On"},
        LineCase{"Pro90HasNoMacroLine", [](Shot& s) { s.model = "Canon PowerShot Pro90 IS"; },
                 "Macro focus", "(none)"},
        LineCase{"Pro90Stabilised",
                 [](Shot& s) { s.model = "Canon PowerShot Pro90 IS", s.cameraSettings[34] = 1; },
                 "Image Stabilisation", "Image Stabilisation: On"},
        LineCase{"Pro90ShortArrayIsNotStabilised",
                 [](Shot& s) {
                     // The upper-case spelling must still be recognised as this model: a
                     // case-sensitive comparison would drop the stabilisation line and give
                     // "(none)".
                     s.model = "CANON POWERSHOT PRO90 IS";
                     // Leaves indices 0 to 33, so element 34, the stabilisation flag, is just
                     // missing. It has to read as 0, hence "Off", and not as whatever follows the
                     // array.
                     s.cameraSettings.resize(34);
                 },
                 "Image Stabilisation", "Image Stabilisation: Off"},
        LineCase{"G1HasNoStabilisationLine",
                 [](Shot& s) { s.model = "Canon PowerShot G1", s.cameraSettings[34] = 1; },
                 "Image Stabilisation", "(none)"},
        LineCase{"AfContinuous", [](Shot& s) { s.cameraSettings[32] = 1; }, "AF mode",
                 "AF mode: Continuous"},
        LineCase{"AfAbsentFromShortArray", [](Shot& s) { s.cameraSettings.resize(32); }, "AF mode",
                 "AF mode: "},
        LineCase{"IsoAuto", [](Shot& s) { s.cameraSettings[16] = 15; }, "ISO", "ISO: Auto"},
        LineCase{"IsoUnknown", [](Shot& s) { s.cameraSettings[16] = 20; }, "ISO", "ISO: "},
        LineCase{"ModeManual", [](Shot& s) { s.cameraSettings[20] = 4; }, "Exposure mode",
                 "Exposure mode: Manual"},
        LineCase{"ModeFromScene",
                 [](Shot& s) { s.cameraSettings[20] = 0, s.cameraSettings[11] = 5; },
                 "Exposure mode", "Exposure mode: Night scene"},
        LineCase{"ModeSceneAuto", [](Shot& s) { s.cameraSettings[20] = 0; }, "Exposure mode",
                 "Exposure mode: Auto"},
        LineCase{"ModeUnknownScene",
                 [](Shot& s) { s.cameraSettings[20] = 0, s.cameraSettings[11] = 12; },
                 "Exposure mode", "Exposure mode: "},
        LineCase{"ModeUnknownProgram", [](Shot& s) { s.cameraSettings[20] = 6; }, "Exposure mode",
                 "Exposure mode: "},
        LineCase{"ContrastHigh", [](Shot& s) { s.cameraSettings[13] = 1; }, "Contrast",
                 "Contrast: High"},
        LineCase{"ContrastLow", [](Shot& s) { s.cameraSettings[13] = 2; }, "Contrast",
                 "Contrast: Low"},
        LineCase{"FocalFromCode", [](Shot& s) { s.cameraSettings[26] = 69; }, "Focal length",
                 "Focal length: 8.3 mm"},
        LineCase{"FocalUnknownCodeKeepsExif", [](Shot& s) { s.cameraSettings[26] = 70; },
                 "Focal length", "Focal length: 21.5 mm"},
        LineCase{"MeteringAverage", [](Shot& s) { s.metering = 1; }, "Metering mode",
                 "Metering mode: Average"},
        LineCase{"MeteringOther", [](Shot& s) { s.metering = 5; }, "Metering mode",
                 "Metering mode: "},
        LineCase{"WhiteBalanceCustom", [](Shot& s) { s.shotInfo[7] = 6; }, "White balance",
                 "White balance: Custom"},
        LineCase{"WhiteBalanceUnknown", [](Shot& s) { s.shotInfo[7] = 7; }, "White balance",
                 "White balance: "},
        LineCase{"ShotInfoTooShortForFlash", [](Shot& s) { s.shotInfo.resize(15); },
                 "Flash exposure compensation", "Flash exposure compensation: 0"},
        LineCase{"DistanceZeroDenominator", [](Shot& s) { s.distanceDen = 0; }, "Subject distance",
                 "Subject distance: 0 m"}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// The sign comes first, then whole stops, then a third: 4/3 gives "+1 1/3" and -5/3 gives "-1
// 2/3". Inputs need not be exact thirds: -12/32 is -0.375 and prints "-1/3", and 0.97 becomes "+1"
// without a fraction. Values very close to zero, such as 0.005 and -0.009, print as "0" with no
// sign.
TEST(ExifAttributes, FormatsCompensationInThirds) {
    const struct {
        double ev;
        const char* text;
    } cases[] = {{0.0, "0"},         {0.005, "0"},        {-0.009, "0"},       {1.0 / 3, "+1/3"},
                 {-2.0 / 3, "-2/3"}, {1.0, "+1"},         {4.0 / 3, "+1 1/3"}, {-5.0 / 3, "-1 2/3"},
                 {2.0, "+2"},        {0.97, "+1"},        {0.1, "+"},          {-12.0 / 32, "-1/3"},
                 {-2.0, "-2"},       {10.0 / 3, "+3 1/3"}};
    for (const auto& c : cases)
        EXPECT_EQ(CExifAttributes::FormatCompensation(c.ev), c.text) << c.ev;
}

// Missing tags read as 0 and empty: the shutter line says "0 sec" rather than
// dividing by zero.
const char* const kNothingText =
    "Camera Model: \r\nFirmware: \r\nDate/Time: \r\nShutter speed: 0 sec\r\nAperture: 0\r\n"
    "Exposure mode: \r\nExposure compensation: 0\r\nFlash: \r\nFlash exposure compensation: 0\r\n"
    "Metering mode: \r\nShooting mode: \r\nISO: \r\nFocal length: 0.0 mm\r\nSubject distance: 0 "
    "m\r\n"
    "Macro focus: Off\r\nAF mode: \r\nImage size: 0 x 0\r\nImage quality: \r\nWhite balance: \r\n"
    "Saturation: \r\nSharpness: \r\nContrast: ";

// Builds one JPEG segment: 0xFF, the marker, a big-endian length and the payload. The length
// counts its own two bytes, so a payload of 4 bytes is stored as 00 06. Payloads must stay at or
// below 65533 bytes to fit the 16-bit field.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    const size_t length = payload.size() + 2;
    Bytes segment = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// Puts the six-byte Exif identifier before the TIFF block. Offsets inside the block count from the
// first byte after that identifier.
Bytes ExifPayload(const Bytes& tiff) {
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return payload;
}

// Input that is not recognised as Exif is no error: it gives the same text as a picture with no
// tags at all. Compare ReadsBeyondTheDataThrow, where the block is recognised first and then turns
// out to be damaged.
TEST(ExifAttributes, PicturesWithoutUsableExifGiveEmptyAttributes) {
    ExifBuilder valid(true);
    valid.Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G2");
    Bytes wrongOrder = valid.Tiff();
    wrongOrder[0] = wrongOrder[1] = 'X';
    Bytes wrongMagic = valid.Tiff();
    // The block is Intel, so the low byte of the 16-bit 42 is at index 2; this turns the number
    // into 43.
    wrongMagic[2] = 43;
    const struct {
        const char* name;
        Bytes picture;
    } cases[] = {
        {"nothing", {}},
        {"plain JPEG", fixtures::NoiseJpeg(16, 16)},
        {"not a JPEG", {'I', 'I', 0x1A, 0, 0, 0}},
        {"other APP1",
         fixtures::PictureWithSegments({Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/'})})},
        {"APP1 shorter than the TIFF start",
         fixtures::PictureWithSegments({Segment(0xE1, {'E', 'x', 'i', 'f'})})},
        {"unknown byte order",
         fixtures::PictureWithSegments({Segment(0xE1, ExifPayload(wrongOrder))})},
        {"not 42", fixtures::PictureWithSegments({Segment(0xE1, ExifPayload(wrongMagic))})},
        {"length below 2 ends the walk",
         [&] {
             // The APP0 length is 1, less than the two bytes the length field itself takes, so
             // there is no next segment to step to. A valid Exif segment follows on purpose: if
             // the walk went on and found it, the camera model would appear and the comparison
             // would fail.
             Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
             const Bytes exif = valid.App1Segment();
             b.insert(b.end(), exif.begin(), exif.end());
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CExifAttributes attributes = Parse(c.picture);
        EXPECT_EQ(attributes.GetAttributeText(), kNothingText);
        EXPECT_EQ(attributes.GetSummaryText(), "0 sec, f/0");
    }
    // A null pointer has to be caught even when the size claims that 100 bytes are there.
    EXPECT_EQ(CExifAttributes(nullptr, 100).GetAttributeText(), kNothingText);
}

// The same tag is written twice in IFD0 and twice in the Exif IFD, and the last entry wins in
// both. The aperture goes from 28/10 to 80/10, hence f/8.
TEST(ExifAttributes, LaterEntriesOverwriteEarlierOnes) {
    ExifBuilder exif(false);
    exif.Ascii(ExifIfd::kIfd0, 272, "First").Ascii(ExifIfd::kIfd0, 272, "Second");
    exif.Rational(ExifIfd::kExif, 33437, 28, 10).Rational(ExifIfd::kExif, 33437, 80, 10);
    const CExifAttributes attributes = Parse(PictureOf(exif));
    EXPECT_EQ(Line(attributes.GetAttributeText(), "Camera Model"), "Camera Model: Second");
    EXPECT_EQ(attributes.GetSummaryText(), "0 sec, f/8");
}

TEST(ExifAttributes, ReadsTypesAsAccepted) {
    ExifBuilder exif(true);
    // An entry with an unaccepted type counts as missing, so its value stays empty or 0 and
    // nothing is thrown. Image width and height are the exception shown here, since they may be
    // LONG. The exposure time -1/-4 checks signed reading: the signs cancel to 0.25, or "1/4 sec",
    // whereas both parts read as unsigned would give a value of about 1.
    exif.Entry(ExifIfd::kIfd0, 272, fixtures::kExifUndefined, 4, {'G', '2', 0, 0})  // not ASCII
        .Ascii(ExifIfd::kIfd0, 306, "")                                             // empty text
        .Entry(ExifIfd::kExif, 33437, fixtures::kExifShort, 1, exif.U16(8))         // not rational
        .Long(ExifIfd::kExif, 37383, 1)                                             // not SHORT
        .Long(ExifIfd::kExif, 40962, 3000)                                          // LONG allowed
        .Long(ExifIfd::kExif, 40963, 2000)
        .Rational(ExifIfd::kExif, 33434, -1, -4, fixtures::kExifSRational);
    const std::string text = Parse(PictureOf(exif)).GetAttributeText();
    EXPECT_EQ(Line(text, "Camera Model"), "Camera Model: ");
    EXPECT_EQ(Line(text, "Date/Time"), "Date/Time: ");
    EXPECT_EQ(Line(text, "Aperture"), "Aperture: 0");
    EXPECT_EQ(Line(text, "Metering mode"), "Metering mode: ");
    EXPECT_EQ(Line(text, "Image size"), "Image size: 3000 x 2000");
    EXPECT_EQ(Line(text, "Shutter speed"), "Shutter speed: 1/4 sec");
}

// Text ends at the first zero or at the entry's count, whichever comes first. The model has 12
// bytes but a zero at index 2, so "G2" remains; the date has a count of 3, so the 'd' in its
// four-byte value field must not appear.
TEST(ExifAttributes, AsciiEndsAtItsFirstZero) {
    ExifBuilder exif(true);
    exif.Entry(ExifIfd::kIfd0, 272, fixtures::kExifAscii, 12,
               {'G', '2', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'})
        .Entry(ExifIfd::kIfd0, 306, fixtures::kExifAscii, 3,
               {'a', 'b', 'c', 'd'});  // no zero within count
    const std::string text = Parse(PictureOf(exif)).GetAttributeText();
    EXPECT_EQ(Line(text, "Camera Model"), "Camera Model: G2");
    EXPECT_EQ(Line(text, "Date/Time"), "Date/Time: abc");
}

// Offsets of the blocks the builder writes, for patching damage into them.
// IFD0 starts at 8 in the TIFF block; its entries at 10 + 12 i, each with
// its count at +4 and its value field at +8.
constexpr size_t kIfd0 = 8;
// Skips the two-byte entry count at the start of the directory. EntryAt(8, 0) is 10 and EntryAt(8,
// 1) is 22.
size_t EntryAt(size_t ifd, size_t index) {
    return ifd + 2 + 12 * index;
}
// Entry count, the 12-byte entries and the four-byte offset of the next directory: 18 bytes for
// one entry. Values stored outside the entries are not included.
size_t IfdSize(size_t entries) {
    return 2 + 12 * entries + 4;
}

// Overwrites four bytes in the block's own byte order, low byte first for Intel. 0x10000 is
// written as 00 00 01 00 for Intel and 00 01 00 00 for Motorola. The caller must make sure that at
// + 3 lies inside the block and that the flag matches the builder's.
void Patch32(Bytes& tiff, size_t at, uint32_t value, bool intel) {
    for (int i = 0; i < 4; ++i)
        tiff[at + i] = static_cast<uint8_t>(value >> (intel ? 8 * i : 8 * (3 - i)));
}

// Patches one 32-bit field of the finished TIFF block and wraps it in a new segment. The segment
// length stays correct, so only the patched field is wrong.
Bytes Damaged(const ExifBuilder& exif, size_t at, uint32_t value, bool intel) {
    Bytes tiff = exif.Tiff();
    Patch32(tiff, at, value, intel);
    return fixtures::PictureWithSegments({Segment(0xE1, ExifPayload(tiff))});
}

// Each picture passes the byte order and magic checks or breaks off right there, and then makes
// the reader ask for bytes that are not present. That must end in ExifException, not in a read
// outside the buffer.
TEST(ExifAttributes, ReadsBeyondTheDataThrow) {
    for (const bool intel : {true, false}) {
        SCOPED_TRACE(intel ? "II" : "MM");
        ExifBuilder model(intel);
        model.Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G2");
        ExifBuilder exposure(intel);  // IFD0: the pointer only; Exif IFD: the rational
        exposure.Rational(ExifIfd::kExif, 33434, 1, 125);
        // With a single pointer entry in IFD0 the Exif IFD follows at 8 + 18 = 26, and the maker
        // note of the settings block at 26 + 18 = 44. This holds only while the builder writes
        // these directories directly one after another; a different layout would make the patches
        // hit the wrong fields.
        const size_t exifIfd = kIfd0 + IfdSize(1);
        ExifBuilder settings(intel);  // IFD0: pointer; Exif IFD: maker-note pointer
        settings.Shorts(ExifIfd::kMakerNote, 1, std::vector<uint16_t>(40, 1));
        const size_t makerNote = exifIfd + IfdSize(1);
        // The text fits in the value field itself. Once the count is raised to 65536 it no longer
        // fits, and TIFF then takes the same four bytes as an offset.
        ExifBuilder inline4(intel);
        inline4.Ascii(ExifIfd::kIfd0, 272, "G2");

        // Several values are chosen to catch 32-bit overflow in the range checks. A rational at
        // 0xFFFFFFFC has its denominator at +4, which wraps to offset 0, and 0x80000000 two-byte
        // settings give a size that wraps to 0. Checks done after such a wrap would let both pass.
        const struct {
            const char* name;
            Bytes picture;
        } cases[] = {
            {"IFD0 offset outside", Damaged(model, 4, 0xFFFFFFF0u, intel)},
            {"IFD0 offset at the very end",
             Damaged(model, 4, static_cast<uint32_t>(model.Tiff().size()), intel)},
            {"more IFD0 entries than bytes",
             [&] {
                 Bytes tiff = model.Tiff();
                 // Both count bytes get the same value, so the count is 0x7F7F, or 32639 entries,
                 // in either byte order.
                 tiff[kIfd0] = tiff[kIfd0 + 1] = 0x7F;
                 return fixtures::PictureWithSegments({Segment(0xE1, ExifPayload(tiff))});
             }()},
            {"ASCII offset outside", Damaged(model, EntryAt(kIfd0, 0) + 8, 0xFFFFFFFFu, intel)},
            {"ASCII count outside", Damaged(model, EntryAt(kIfd0, 0) + 4, 0xFFFFFFFFu, intel)},
            {"inline ASCII grown past the data",
             Damaged(inline4, EntryAt(kIfd0, 0) + 4, 0x10000u, intel)},
            {"Exif IFD outside", Damaged(exposure, EntryAt(kIfd0, 0) + 8, 0x7FFFFFFFu, intel)},
            {"rational offset where +4 would wrap",
             Damaged(exposure, EntryAt(exifIfd, 0) + 8, 0xFFFFFFFCu, intel)},
            {"maker note outside", Damaged(settings, EntryAt(exifIfd, 0) + 8, 0xFFFFFFF0u, intel)},
            {"settings count whose size wraps",
             Damaged(settings, EntryAt(makerNote, 0) + 4, 0x80000000u, intel)},
            {"settings array running off the end",
             Damaged(settings, EntryAt(makerNote, 0) + 4, 40000u, intel)},
            {"TIFF block of two bytes",
             fixtures::PictureWithSegments({Segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'})})},
        };
        for (const auto& c : cases) {
            EXPECT_THROW(Parse(c.picture), ExifException) << c.name;
        }
    }
}

// Each picture stops in the middle of something the walk must read: the start marker, a marker
// code, a length, or the second byte of a length. The empty picture is different; it gives empty
// attributes, as tested above.
TEST(ExifAttributes, MarkerWalkPastTheEndThrows) {
    const Bytes cases[] = {
        {0xFF}, {0xFF, 0xD8, 0xFF}, {0xFF, 0xD8, 0xFF, 0xE1}, {0xFF, 0xD8, 0xFF, 0xE1, 0x00}};
    for (const Bytes& picture : cases) {
        EXPECT_THROW(Parse(picture), ExifException) << picture.size() << " bytes";
    }
    // A segment that runs past the end simply ends the walk.
    EXPECT_NO_THROW(Parse({0xFF, 0xD8, 0xFF, 0xDB, 0x10, 0x00, 0x01}));
}

// The segment claims 65535 bytes but the picture ends sooner: the block is
// read as far as it is there, and only reads past that fail.
TEST(ExifAttributes, App1LongerThanThePictureIsBoundedByTheBytesPresent) {
    for (const bool intel : {true, false}) {
        ExifBuilder exif(intel);
        exif.Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G2")
            .Rational(ExifIfd::kExif, 33437, 28, 10);
        Bytes picture = fixtures::PictureWithSegments({exif.App1Segment()});
        // Bytes 0 to 3 are the start marker and the APP1 marker, so 4 and 5 are the segment
        // length.
        picture[4] = picture[5] = 0xFF;
        const CExifAttributes attributes = Parse(picture);
        EXPECT_EQ(Line(attributes.GetAttributeText(), "Camera Model"),
                  "Camera Model: Canon PowerShot G2");
        EXPECT_EQ(attributes.GetSummaryText(), "0 sec, f/2.8");

        Bytes pastPresent = picture;
        // 2 + 2 + 8 = 12 is where the TIFF block starts in the picture, and the model's value
        // field is 10 + 8 = 18 bytes into it, so the offset to patch is at byte 30.
        const size_t model =
            2 + 2 + 8 + EntryAt(kIfd0, 0) + 8;  // SOI, marker, "Exif\0\0"+length, TIFF
        // Lies inside the claimed segment but behind the last real byte, so a check against the
        // claimed length alone would not stop the read.
        const uint32_t claimedButAbsent = static_cast<uint32_t>(picture.size() + 10);
        for (int i = 0; i < 4; ++i) {
            pastPresent[model + i] =
                static_cast<uint8_t>(claimedButAbsent >> (intel ? 8 * i : 8 * (3 - i)));
        }
        EXPECT_THROW(Parse(pastPresent), ExifException);
    }
}

// Every IFD0 entry points at the same Exif IFD, every one of its entries at
// the same maker note: billions of entries to walk. The reader gives up.
TEST(ExifAttributes, EndlesslyRepeatedPointersAreRejected) {
    // 1800 entries take 21606 bytes per directory, so three directories and the 8-byte header come
    // to 64826 bytes, just small enough for one segment. Followed naively, the pointers lead to
    // 1800 x 1800 x 1800 entries, about 5.8 billion.
    const uint16_t entries = 1800;
    ExifBuilder order(true);
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const uint32_t exifAt = 8 + static_cast<uint32_t>(IfdSize(entries));
    const uint32_t makerAt = exifAt + static_cast<uint32_t>(IfdSize(entries));
    // Appends a directory of identical entries followed by a zero next-directory offset. The three
    // calls below must keep their order, because exifAt (21614) and makerAt (43220) were computed
    // for it.
    const auto writeIfd = [&](uint16_t tag, uint32_t value) {
        const Bytes count = order.U16(entries);
        tiff.insert(tiff.end(), count.begin(), count.end());
        for (int i = 0; i < entries; ++i) {
            for (const Bytes& field :
                 {order.U16(tag), order.U16(fixtures::kExifLong), order.U32(1), order.U32(value)}) {
                tiff.insert(tiff.end(), field.begin(), field.end());
            }
        }
        tiff.insert(tiff.end(), 4, 0);
    };
    writeIfd(34665, exifAt);
    writeIfd(37500, makerAt);
    writeIfd(0, 0);
    const Bytes picture = fixtures::PictureWithSegments({Segment(0xE1, ExifPayload(tiff))});
    // A segment length has only 16 bits. If the block outgrew it, the length would be cut off and
    // the test would no longer exercise the repeated pointers.
    ASSERT_LT(picture.size(), 65535u);
    EXPECT_THROW(Parse(picture), ExifException);
}

}  // namespace
