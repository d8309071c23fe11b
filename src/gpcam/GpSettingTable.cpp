/*
 * Builds the table that links fields of the settings block to camera widgets. Each row names the
 * widgets that may hold a setting, a pair of functions that read and write it in the block as an
 * unsigned code, and the choices that pair a code with its labels. Numeric settings also carry a
 * value and a tolerance, so that a label written differently can be matched by its number. The
 * table is built once, on first use, and shared from then on.
 */
#include "gpcam/GpSettingTable.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "gpcam/GpWidgets.h"

namespace gpcam {

namespace {

// Size, quality and format as one code: format << 16 | quality << 8 | size.
constexpr uint32_t ImageCode(uint8_t size, uint8_t quality, uint8_t format) {
    // Each part has a byte of its own, so SetImage can take the code apart again: size 1, quality
    // 2, format 1 gives 0x010201.
    return uint32_t(format) << 16 | uint32_t(quality) << 8 | size;
}
constexpr uint32_t kRawCode = ImageCode(psImageSize::kLarge, psQuality::kRaw, psImageFormat::kRaw);

uint32_t GetImage(const psReleaseParams& b) {
    // A raw block gives the same code whatever its size and quality bytes hold, so it matches the
    // single RAW choice.
    if (b.nImageFormat == psImageFormat::kRaw) return kRawCode;
    return ImageCode(b.nImageSize, b.nJpegQuality, b.nImageFormat);
}
// Takes the three bytes back out by narrowing. Writing the RAW code therefore also sets the size
// to large and the quality to raw.
void SetImage(psReleaseParams& b, uint32_t code) {
    b.nImageSize = uint8_t(code);
    b.nJpegQuality = uint8_t(code >> 8);
    b.nImageFormat = uint8_t(code >> 16);
}
// The canon library offers no Superfine: Fine of the same size is nearest.
uint32_t SuperfineToFine(uint32_t code) {
    // Codes of any other quality have no substitute and give 0.
    if (uint8_t(code >> 8) != psQuality::kSuperfine) return 0;
    // Clears only the quality byte before putting Fine in, so size and format stay as they were.
    return (code & ~0xFF00u) | uint32_t(psQuality::kFine) << 8;
}

std::vector<GpChoice> ImageChoices() {
    std::vector<GpChoice> choices = {{.code = kRawCode, .labels = {"RAW"}}};
    const char* sizes[] = {"Large", "Medium", "Small"};
    struct Quality {
        uint8_t code;
        const char* name;
    };
    const Quality qualities[] = {{.code = psQuality::kFine, .name = "Fine"},
                                 {.code = psQuality::kNormal, .name = "Normal"},
                                 {.code = psQuality::kSuperfine, .name = "Superfine"}};
    // The loop index is both the size code written to the block and the index into `sizes`, so the
    // names must stay in the order of codes 0, 1 and 2. With RAW this makes ten choices.
    for (uint8_t size = 0; size < 3; ++size)
        for (const Quality& quality : qualities)
            choices.push_back(
                {.code = ImageCode(size, quality.code, psImageFormat::kJpeg),
                 .labels = {std::string(sizes[size]) + " " + quality.name + " JPEG"}});
    return choices;
}

uint32_t GetMode(const psReleaseParams& b) {
    return b.nShootingMode;
}
// The block holds the mode in two bytes. Both are written so that they agree, while GetMode reads
// the first.
void SetMode(psReleaseParams& b, uint32_t code) {
    b.nShootingMode = uint8_t(code);
    b.nShootingMode2 = uint8_t(code);
}

// A field of the block as an unsigned code (signed tone fields keep their
// byte: -1 is 0xFF), and back.
template <auto Field>
uint32_t GetField(const psReleaseParams& b) {
    using T = std::remove_cvref_t<decltype(b.*Field)>;
    // The step through the unsigned type of the same width matters for signed fields: widened
    // directly, -1 would become 0xFFFFFFFF and miss the 0xFF in the table.
    return static_cast<std::make_unsigned_t<T>>(b.*Field);
}
template <auto Field>
void SetField(psReleaseParams& b, uint32_t code) {
    using T = std::remove_cvref_t<decltype(b.*Field)>;
    // Narrows to the field's width first, then restores the sign: 0xFF becomes -1 again in a
    // signed byte.
    b.*Field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(code));
}

std::string FNumberLabel(double fNumber) {
    char text[16];
    // One decimal in every case, so 8 becomes "8.0". to_chars ignores the locale, which could
    // otherwise put a comma here, and writes no terminating zero, so the end comes from
    // `written.ptr`.
    std::to_chars_result written =
        std::to_chars(text, text + sizeof text, fNumber, std::chars_format::fixed, 1);
    return std::string(text, written.ptr);
}

// "8", "3.2", "0.3" for whole and tenths of seconds, "1/125" below.
std::string ExposureLabel(double seconds) {
    if (seconds >= 0.3) return NumberText(seconds);
    // Rounding recovers the usual whole number from an inexact time: 0.0167 s gives 59.9 and so
    // "1/60". `seconds` must be above zero.
    return "1/" + std::to_string(std::lround(1.0 / seconds));
}

std::vector<GpChoice> IsoChoices() {
    std::vector<GpChoice> choices;
    // The codes and speeds are parallel arrays: entry i of one belongs to entry i of the other,
    // and a new speed needs both.
    for (size_t i = 0; i < kIsoCodes.size(); ++i)
        choices.push_back({.code = kIsoCodes[i],
                           .labels = {std::to_string(kIsoSpeeds[i])},
                           .value = kIsoSpeeds[i]});
    return choices;
}

std::vector<GpChoice> AvChoices() {
    std::vector<GpChoice> choices;
    // Starts at 1: the first entry of the aperture arrays is left out of the choices.
    for (size_t i = 1; i < kAvCodes.size(); ++i)
        choices.push_back({.code = kAvCodes[i],
                           .labels = {FNumberLabel(kAvFNumbers[i])},
                           .value = kAvFNumbers[i]});
    return choices;
}

std::vector<GpChoice> TvChoices() {
    std::vector<GpChoice> choices;
    // The first entry is left out here as well. `value` keeps the time in seconds, so "0.008s" can
    // match the choice labelled "1/125".
    for (size_t i = 1; i < kTvCodes.size(); ++i)
        choices.push_back({.code = kTvCodes[i],
                           .labels = {ExposureLabel(kTvSeconds[i])},
                           .value = kTvSeconds[i]});
    return choices;
}

// "-2", "-1 2/3", ..., "0", "+1/3", ..., "+2", as the canon library writes them.
std::string CompensationLabel(int thirds) {
    if (thirds == 0) return "0";
    std::string label = thirds < 0 ? "-" : "+";
    // Works on the size without the sign, which is already in the label: -5 thirds gives whole 1
    // and rest 2, so "-1 2/3", and 1 gives "+1/3" with no leading zero.
    int whole = std::abs(thirds) / 3;
    int rest = std::abs(thirds) % 3;
    if (whole != 0) label += std::to_string(whole);
    if (whole != 0 && rest != 0) label += " ";
    if (rest != 0) label += std::to_string(rest) + "/3";
    return label;
}

std::vector<GpChoice> CompensationChoices() {
    std::vector<GpChoice> choices;
    // The value is in whole steps: 5 thirds become 1.667. A label of "1.7" is 0.033 away, inside
    // the tolerance of 0.1 used for both compensation settings, while the next third is 0.3 away
    // and stays out.
    for (size_t i = 0; i < kCompensationCodes.size(); ++i)
        choices.push_back({.code = kCompensationCodes[i],
                           .labels = {CompensationLabel(kCompensationThirds[i])},
                           .value = kCompensationThirds[i] / 3.0});
    return choices;
}

std::vector<GpChoice> ToneChoices(uint32_t low, uint32_t high) {
    // Normal is 0 for contrast, saturation and sharpness alike; only the outer codes are passed
    // in, because sharpness has constants of its own.
    return {{.code = low, .labels = {"Low"}},
            {.code = 0, .labels = {"Normal"}},
            {.code = high, .labels = {"High"}}};
}

std::vector<GpSetting> BuildTable() {
    // The tone codes are cut to one byte, as GetField does for the signed fields, so that a
    // negative tone compares equal on both sides.
    const uint32_t toneLow = uint8_t(psTone::kLow), toneHigh = uint8_t(psTone::kHigh);
    const uint32_t sharpLow = uint8_t(psTone::kSharpnessLow);
    const uint32_t sharpHigh = uint8_t(psTone::kSharpnessHigh);
    // Settings with words for labels match by text and set no tolerance; several spellings are
    // listed where camera libraries differ. For the numeric ones a relative tolerance is a share
    // of the value: 0.01 at ISO 400 allows 4, 0.03 at f/2.8 allows 0.084, and 0.06 at 1/125 s
    // allows 0.00048 s. Neighbouring third stops differ by about 26 percent in speed or time and
    // 12 percent in f-number, so these limits do not reach the next one. Compensation passes
    // through zero, where a share would shrink to nothing, so its tolerance is absolute.
    return {
        {.pszName = "shooting mode",
         .widgetNames = {"shootingmode", "autoexposuremode", "expprogram"},
         .get = GetMode,
         .set = SetMode,
         .choices = {{.code = psShootingMode::kAuto, .labels = {"AUTO", "Auto"}},
                     {.code = psShootingMode::kProgram, .labels = {"P", "Program"}},
                     {.code = psShootingMode::kTv, .labels = {"Tv", "Shutter Priority"}},
                     {.code = psShootingMode::kAv, .labels = {"Av", "Aperture Priority"}},
                     {.code = psShootingMode::kManual, .labels = {"M", "Manual"}}}},
        {.pszName = "size and quality",
         .widgetNames = {"imageformat", "imagequality"},
         .get = GetImage,
         .set = SetImage,
         .choices = ImageChoices(),
         .fallback = SuperfineToFine,
         .pszFallbackNote = "Superfine quality (Fine used)"},
        {.pszName = "flash",
         .widgetNames = {"flashmode"},
         .get = GetField<&psReleaseParams::nFlash>,
         .set = SetField<&psReleaseParams::nFlash>,
         // The canon library labels the flash byte by its own reading of
         // it: 0 "Flash off", 1 "Flash on", 2 "Flash auto". To these cameras
         // 2 is flash on, so that is the label that writes it; its 1 is no
         // setting of ours.
         .choices = {{.code = psFlash::kOff, .labels = {"Flash off", "Off"}},
                     {.code = psFlash::kOn, .labels = {"Flash auto", "On", "Fill flash"}}}},
        {.pszName = "beep",
         .widgetNames = {"beep"},
         .get = GetField<&psReleaseParams::nZero7>,
         .set = SetField<&psReleaseParams::nZero7>,
         .choices = {{.code = 0, .labels = {"Beep off", "Off"}},
                     {.code = 1, .labels = {"Beep on", "On"}}},
         .bSilent = true},
        {.pszName = "ISO speed",
         .widgetNames = {"iso", "isospeed"},
         .get = GetField<&psReleaseParams::nIso>,
         .set = SetField<&psReleaseParams::nIso>,
         .choices = IsoChoices(),
         .tolerance = 0.01,
         .bRelative = true},
        {.pszName = "aperture",
         .widgetNames = {"aperture", "f-number"},
         .get = GetField<&psReleaseParams::nAv>,
         .set = SetField<&psReleaseParams::nAv>,
         .choices = AvChoices(),
         .tolerance = 0.03,
         .bRelative = true},
        {.pszName = "shutter speed",
         .widgetNames = {"shutterspeed", "shutterspeed2"},
         .get = GetField<&psReleaseParams::nTv>,
         .set = SetField<&psReleaseParams::nTv>,
         .choices = TvChoices(),
         .tolerance = 0.06,
         .bRelative = true},
        {.pszName = "exposure compensation",
         .widgetNames = {"exposurecompensation", "exposurebiascompensation"},
         .get = GetField<&psReleaseParams::nExposureComp>,
         .set = SetField<&psReleaseParams::nExposureComp>,
         .choices = CompensationChoices(),
         .tolerance = 0.1},
        {.pszName = "white balance",
         .widgetNames = {"whitebalance"},
         .get = GetField<&psReleaseParams::nWhiteBalance>,
         .set = SetField<&psReleaseParams::nWhiteBalance>,
         .choices = {{.code = psWhiteBalance::kAuto, .labels = {"Auto"}},
                     {.code = psWhiteBalance::kDaylight, .labels = {"Daylight"}},
                     {.code = psWhiteBalance::kCloudy, .labels = {"Cloudy"}},
                     {.code = psWhiteBalance::kTungsten, .labels = {"Tungsten"}},
                     {.code = psWhiteBalance::kFluorescent, .labels = {"Fluorescent"}},
                     {.code = psWhiteBalance::kFlash, .labels = {"Flash"}}}},
        {.pszName = "flash compensation",
         .widgetNames = {"flashcompensation", "flashexposurecompensation"},
         .get = GetField<&psReleaseParams::nFlashComp>,
         .set = SetField<&psReleaseParams::nFlashComp>,
         .choices = CompensationChoices(),
         .tolerance = 0.1},
        {.pszName = "macro",
         .widgetNames = {"macro", "macromode"},
         .get = GetField<&psReleaseParams::nMacro>,
         .set = SetField<&psReleaseParams::nMacro>,
         .choices = {{.code = psMacro::kOff, .labels = {"Off", "0"}},
                     {.code = psMacro::kOn, .labels = {"On", "1"}}}},
        {.pszName = "contrast",
         .widgetNames = {"contrast"},
         .get = GetField<&psReleaseParams::nContrast>,
         .set = SetField<&psReleaseParams::nContrast>,
         .choices = ToneChoices(toneLow, toneHigh)},
        {.pszName = "saturation",
         .widgetNames = {"saturation"},
         .get = GetField<&psReleaseParams::nSaturation>,
         .set = SetField<&psReleaseParams::nSaturation>,
         .choices = ToneChoices(toneLow, toneHigh)},
        {.pszName = "sharpness",
         .widgetNames = {"sharpness"},
         .get = GetField<&psReleaseParams::nSharpness>,
         .set = SetField<&psReleaseParams::nSharpness>,
         .choices = ToneChoices(sharpLow, sharpHigh)},
    };
}

}  // namespace

const std::vector<GpSetting>& SettingTable() {
    // Later calls return this same table, so references and pointers into its rows stay valid
    // while the program runs.
    static const std::vector<GpSetting> table = BuildTable();
    return table;
}

}  // namespace gpcam
