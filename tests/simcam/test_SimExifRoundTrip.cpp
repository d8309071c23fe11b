// The Exif block of the simulator's pictures as the program's attribute
// reader sees it: every setting of the block comes back as its text, from
// the full view and from the thumbnail, and the damaged blocks of the
// faults make the reader fail as such data does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "imaging/CExifAttributes.h"
#include "simcam/SimExifWriter.h"
#include "simcam/SimJpegWriter.h"
#include "simcam/SimMakerNote.h"
#include "simcam/SimModels.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimShot.h"

using namespace simcam;

namespace {

// Checks that camera settings survive the trip into Exif and back out as text. A settings block
// goes through PlanShot to a SimShot, then either SynthesisePictures makes its full pictures or
// JpegWithExif puts its Exif into a tiny JPEG. CExifAttributes parses the result, and ExpectLine
// looks for single lines in the text. The time below is fixed, so that the shots do not depend on
// the clock.
constexpr std::time_t kTaken = 1011960000;  // 2002-01-25 12:00:00 UTC

// Parsing happens in the reader's constructor, so a damaged block throws there, before any text is
// asked for.
std::string Attributes(const std::vector<uint8_t>& jpeg) {
    CExifAttributes attributes(jpeg.data(), uint32_t(jpeg.size()));
    return attributes.GetAttributeText();
}

// The reader's short form, with just the shutter speed and aperture.
std::string Summary(const std::vector<uint8_t>& jpeg) {
    CExifAttributes attributes(jpeg.data(), uint32_t(jpeg.size()));
    return attributes.GetSummaryText();
}

// A small JPEG carrying the Exif of `shot` (the picture itself does not matter here).
std::vector<uint8_t> JpegWithExif(const SimShot& shot, SimExifDamage damage = SimExifDamage::None) {
    SimImage image;
    image.nWidth = 16;
    image.nHeight = 12;
    // Plain grey at three bytes per pixel, 576 bytes in all.
    image.rgb.assign(16 * 12 * 3, 128);
    std::vector<uint8_t> jpeg;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(EncodeJpeg(image, 88, BuildExif(shot, damage), &jpeg));
    return jpeg;
}

// Wraps both strings in line breaks so that only a whole line matches, the first and last
// included. "ISO: 20" is therefore not found in a text that has "ISO: 200".
void ExpectLine(const std::string& text, const std::string& line) {
    EXPECT_NE(("\r\n" + text + "\r\n").find("\r\n" + line + "\r\n"), std::string::npos)
        << "missing line \"" << line << "\" in:\n"
        << text;
}

// Changes many settings at once and sends the shot through the full picture synthesis, not just
// the small carrier JPEG. Lines such as metering mode and AF mode come from values the test leaves
// at their initial state.
TEST(SimExifRoundTrip, EverySettingOfAManualShotReadsBack) {
    const SimModel& g2 = *FindModel("PowerShot G2");
    psReleaseParams block = InitialReleaseParams(g2);
    // Both shooting mode fields are kept equal, here and in the other tests that change the mode.
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
    block.nTv = kTvCodes[31];  // 1/125
    block.nAv = kAvCodes[10];  // 5.6
    block.nIso = kIsoCodes[2];
    block.nWhiteBalance = psWhiteBalance::kTungsten;
    block.nFlash = psFlash::kOn;
    // The two compensations have different values and signs, so a writer or reader that swapped
    // them would fail.
    block.nFlashComp = kCompensationCodes[5];     // -1/3
    block.nExposureComp = kCompensationCodes[8];  // +2/3
    block.nMacro = psMacro::kOn;
    block.nContrast = psTone::kHigh;
    block.nSaturation = psTone::kLow;
    block.nSharpness = psTone::kSharpnessHigh;
    block.nJpegQuality = psQuality::kSuperfine;
    block.nImageSize = psImageSize::kMedium;
    // Zoom position 0 is the wide end, hence the 7.0 mm expected below.
    SimShot shot = PlanShot(g2, block, 0, "Ada Lovelace", kTaken);
    SimPictures pictures = SynthesisePictures(shot);
    std::string full = Attributes(pictures.fullView);
    for (const char* line : {"Camera Model: Canon PowerShot G2",
                             "Firmware: Firmware Version 1.00",
                             "Owner: Ada Lovelace",
                             "Shutter speed: 1/125 sec",
                             "Aperture: 5.6",
                             "Exposure mode: Manual",
                             "Exposure compensation: +2/3",
                             "Flash: On",
                             "Flash exposure compensation: -1/3",
                             "Metering mode: Centre-weighted average",
                             "Shooting mode: Single frame shooting",
                             "ISO: 200",
                             "Focal length: 7.0 mm",
                             "Subject distance: 0.35 m",
                             "Macro focus: On",
                             "AF mode: Single",
                             "Image size: 1600 x 1200",
                             "Image quality: Super fine",
                             "White balance: Tungsten",
                             "Saturation: Low",
                             "Sharpness: High",
                             "Contrast: High"})
        ExpectLine(full, line);
    ExpectLine(full, "Date/Time: " + ExifDateTime(kTaken));
    // The thumbnail must give exactly the same text, so no line may be missing, added or
    // reordered.
    EXPECT_EQ(Attributes(pictures.thumbnail), full);
    EXPECT_EQ(Summary(pictures.fullView), "1/125 sec, f/5.6");
}

// The arrays are indexed by the codes in the block. Each pass pairs a mode with the white balance
// one code higher: mode 0 (Auto) goes with Daylight, mode 4 (Manual) with Flash. The empty owner
// and the flash that is off must leave their lines out altogether, not print them blank.
TEST(SimExifRoundTrip, EachModeAndWhiteBalanceHasItsText) {
    const SimModel& g1 = *FindModel("PowerShot G1");
    const char* modes[] = {"Auto", "Program", "Tv", "Av", "Manual"};
    const char* balances[] = {"Auto", "Daylight", "Cloudy", "Tungsten", "Fluorescent", "Flash"};
    for (uint8_t mode = 0; mode < 5; ++mode) {
        psReleaseParams block = InitialReleaseParams(g1);
        block.nShootingMode = block.nShootingMode2 = mode;
        block.nWhiteBalance = uint8_t(mode + 1);
        std::string text = Attributes(JpegWithExif(PlanShot(g1, block, 0, "", kTaken)));
        ExpectLine(text, std::string("Exposure mode: ") + modes[mode]);
        ExpectLine(text, std::string("White balance: ") + balances[mode + 1]);
        ExpectLine(text, "Flash: Off");
        EXPECT_EQ(text.find("Flash exposure compensation"), std::string::npos);
        EXPECT_EQ(text.find("Owner:"), std::string::npos) << "no owner, no owner line";
    }
}

// Walks the 13 compensation codes upwards for the exposure and downwards for the flash, while the
// ISO cycles through its four codes. At i = 5 the text must say -1/3, +1/3 and ISO 100. The text
// arrays must stay in the same order as the code tables.
TEST(SimExifRoundTrip, IsoCodesAndCompensationStepsReadBack) {
    const SimModel& g2 = *FindModel("PowerShot G2");
    const char* isos[] = {"50", "100", "200", "400"};
    const char* comps[] = {"-2",   "-1 2/3", "-1 1/3", "-1",     "-2/3",   "-1/3", "0",
                           "+1/3", "+2/3",   "+1",     "+1 1/3", "+1 2/3", "+2"};
    for (size_t i = 0; i < kCompensationCodes.size(); ++i) {
        psReleaseParams block = InitialReleaseParams(g2);
        block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
        block.nIso = kIsoCodes[i % 4];
        block.nExposureComp = kCompensationCodes[i];
        block.nFlashComp = kCompensationCodes[12 - i];
        // The flash must be on, since its compensation line is left out when it is off.
        block.nFlash = psFlash::kOn;
        std::string text = Attributes(JpegWithExif(PlanShot(g2, block, 0, "", kTaken)));
        ExpectLine(text, std::string("ISO: ") + isos[i % 4]);
        ExpectLine(text, std::string("Exposure compensation: ") + comps[i]);
        ExpectLine(text, std::string("Flash exposure compensation: ") + comps[12 - i]);
    }
}

TEST(SimExifRoundTrip, FocalLengthFollowsTheZoomForEveryModel) {
    for (const SimModel& model : Models()) {
        // The wide end, the middle and the far end of each model's range.
        for (uint32_t zoom : {0u, model.nZoomMax / 2, model.nZoomMax}) {
            SimShot shot = PlanShot(model, InitialReleaseParams(model), zoom, "", kTaken);
            char expected[32];
            // Rounds halves away from zero before printing, because printf alone may round an
            // exact half to the even digit: 10.25 becomes 10.3 here, where it could print as 10.2.
            std::snprintf(expected, sizeof expected, "Focal length: %0.1f mm",
                          std::round(shot.dFocalMm * 10) / 10);
            ExpectLine(Attributes(JpegWithExif(shot)), expected);
        }
    }
}

// The Pro90's text has a stabilisation line and must lack the macro line that the G2 shows in the
// manual test.
TEST(SimExifRoundTrip, StabiliserShowsOnlyForThePro90) {
    const SimModel& pro90 = *FindModel("PowerShot Pro90 IS");
    std::string text =
        Attributes(JpegWithExif(PlanShot(pro90, InitialReleaseParams(pro90), 0, "", kTaken)));
    ExpectLine(text, "Image Stabilisation: On");
    EXPECT_EQ(text.find("Macro focus"), std::string::npos);
}

TEST(SimExifRoundTrip, RawShotsAreDescribedAsCcdRaw) {
    const SimModel& g2 = *FindModel("PowerShot G2");
    psReleaseParams block = InitialReleaseParams(g2);
    // Format and quality are set to raw together. The Exif is still carried by a small JPEG, since
    // only its text is tested and no raw file is made.
    block.nImageFormat = psImageFormat::kRaw;
    block.nJpegQuality = psQuality::kRaw;
    std::string text = Attributes(JpegWithExif(PlanShot(g2, block, 0, "", kTaken)));
    ExpectLine(text, "Image quality: CCD Raw");
}

TEST(SimExifRoundTrip, DamagedExifMakesTheReaderFail) {
    const SimModel& g2 = *FindModel("PowerShot G2");
    SimShot shot = PlanShot(g2, InitialReleaseParams(g2), 0, "", kTaken);
    for (SimExifDamage damage :
         {SimExifDamage::IfdOffsetPastEnd, SimExifDamage::ArrayCountPastEnd}) {
        std::vector<uint8_t> jpeg = JpegWithExif(shot, damage);
        // The reader must throw its own exception type, not return a partial text. The temporary
        // is enough, as the throw comes from the constructor.
        EXPECT_THROW(CExifAttributes(jpeg.data(), uint32_t(jpeg.size())), ExifException)
            << "damage " << int(damage);
    }
}

// Whole seconds stand over 1, other long times are in tenths (1.3 s is 13/10), and short times are
// one over a whole number (0.25 s is 1/4). 1.0 / 13 has no exact double, so the 13 must be
// recovered by rounding.
TEST(SimExifRoundTrip, ExposureTimesAreWrittenAsTheCameraWritesThem) {
    struct {
        double seconds;
        uint32_t num, den;
    } cases[] = {{8.0, 8, 1},  {1.3, 13, 10},     {0.3, 3, 10},
                 {0.25, 1, 4}, {1.0 / 13, 1, 13}, {1.0 / 1000, 1, 1000}};
    for (const auto& c : cases) {
        SimRational r = ExposureRational(c.seconds);
        EXPECT_EQ(r.nNum, c.num) << c.seconds;
        EXPECT_EQ(r.nDen, c.den) << c.seconds;
    }
}

}  // namespace
