/*
 * Builds a table that ties fields of the release parameter block to widget names, accessor
 * functions and labelled codes. Each row reads and writes its field through function pointers that
 * deal in a plain uint32_t code, so a row can be handled without knowing the field's type or
 * whether several bytes are packed together. The choices for ISO, aperture, shutter speed and
 * compensation are generated from parallel arrays of codes and values; the others are written out
 * or built from a few constants. Rows are initialised by position, so their values must follow the
 * member order of GpSetting.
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
    // One byte for each part, so no part can spill into another: size 1, quality 2 and format 3
    // give 0x030201.
    return uint32_t(format) << 16 | uint32_t(quality) << 8 | size;
}
constexpr uint32_t kRawCode = ImageCode(psImageSize::kLarge, psQuality::kRaw, psImageFormat::kRaw);

uint32_t GetImage(const psReleaseParams& b) {
    // The block's size and quality bytes are ignored for raw, so whatever they hold, the code
    // equals the single RAW entry in ImageChoices.
    if (b.nImageFormat == psImageFormat::kRaw) return kRawCode;
    return ImageCode(b.nImageSize, b.nJpegQuality, b.nImageFormat);
}
void SetImage(psReleaseParams& b, uint32_t code) {
    // The inverse of ImageCode: each cast keeps the low eight bits after the shift, so 0x030201
    // comes apart as size 1, quality 2, format 3. Writing kRawCode therefore sets the size and
    // quality bytes too, not just the format.
    b.nImageSize = uint8_t(code);
    b.nJpegQuality = uint8_t(code >> 8);
    b.nImageFormat = uint8_t(code >> 16);
}
// The canon library offers no Superfine: Fine of the same size is nearest.
uint32_t SuperfineToFine(uint32_t code) {
    if (uint8_t(code >> 8) != psQuality::kSuperfine) return 0;
    // Bits 8 to 15 are cleared before the new quality goes in; a bare OR would mix the two quality
    // codes. Size and format pass through, so a Superfine JPEG of size 0, 1 or 2 lands on a code
    // that ImageChoices lists.
    return (code & ~0xFF00u) | uint32_t(psQuality::kFine) << 8;
}

std::vector<GpChoice> ImageChoices() {
    std::vector<GpChoice> choices = {{kRawCode, {"RAW"}, std::nullopt}};
    // The position in this array is the size code itself, because the loop below passes its index
    // to ImageCode. Reordering the names would attach them to the wrong sizes.
    const char* sizes[] = {"Large", "Medium", "Small"};
    struct Quality {
        uint8_t code;
        const char* name;
    };
    const Quality qualities[] = {{psQuality::kFine, "Fine"},
                                 {psQuality::kNormal, "Normal"},
                                 {psQuality::kSuperfine, "Superfine"}};
    // Three sizes by three qualities give nine JPEG choices, which with RAW makes ten. No choice
    // has a number, so they can be matched by label alone.
    for (uint8_t size = 0; size < 3; ++size)
        for (const Quality& quality : qualities)
            choices.push_back({ImageCode(size, quality.code, psImageFormat::kJpeg),
                               {std::string(sizes[size]) + " " + quality.name + " JPEG"},
                               std::nullopt});
    return choices;
}

uint32_t GetMode(const psReleaseParams& b) {
    return b.nShootingMode;
}
void SetMode(psReleaseParams& b, uint32_t code) {
    // The block holds the mode in two bytes, and both receive the same code here, while GetMode
    // reads back just the first. Setting one alone would leave the block disagreeing with itself.
    b.nShootingMode = uint8_t(code);
    b.nShootingMode2 = uint8_t(code);
}

// A field of the block as an unsigned code (signed tone fields keep their
// byte: -1 is 0xFF), and back.
template <auto Field>
uint32_t GetField(const psReleaseParams& b) {
    using T = std::remove_cvref_t<decltype(b.*Field)>;
    // The step through the unsigned type of the same width prevents sign extension. Converting a
    // signed byte of -1 straight to uint32_t would give 0xFFFFFFFF, which equals none of the
    // byte-wide codes in the choices.
    return static_cast<std::make_unsigned_t<T>>(b.*Field);
}
template <auto Field>
void SetField(psReleaseParams& b, uint32_t code) {
    using T = std::remove_cvref_t<decltype(b.*Field)>;
    // The code is first cut to the field's width and then reinterpreted, so 0xFF stored in a
    // signed byte field becomes -1 again and a round trip through GetField gives the same code.
    b.*Field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(code));
}

std::string FNumberLabel(double fNumber) {
    char text[16];
    // One decimal is kept even for whole numbers: 8 becomes "8.0" and 2.8 stays "2.8".
    // std::to_chars ignores the locale and writes no terminator, so the string is built from the
    // start and end pointers.
    std::to_chars_result written =
        std::to_chars(text, text + sizeof text, fNumber, std::chars_format::fixed, 1);
    return std::string(text, written.ptr);
}

// "8", "3.2", "0.3" for whole and tenths of seconds, "1/125" below.
std::string ExposureLabel(double seconds) {
    // The limit belongs to the decimal side: 0.3 gives "0.3", while 0.25 falls through and gives
    // "1/4".
    if (seconds >= 0.3) return NumberText(seconds);
    // Rounding absorbs times that are not exact reciprocals: 0.0167 gives 59.88 and so "1/60". The
    // time must be above zero, since it is the divisor.
    return "1/" + std::to_string(std::lround(1.0 / seconds));
}

std::vector<GpChoice> IsoChoices() {
    std::vector<GpChoice> choices;
    // kIsoCodes and kIsoSpeeds are read with the same index, so an entry added to one needs its
    // partner at the same place in the other. The speed serves both as the label and as the number
    // for matching.
    for (size_t i = 0; i < kIsoCodes.size(); ++i)
        choices.push_back({kIsoCodes[i], {std::to_string(kIsoSpeeds[i])}, kIsoSpeeds[i]});
    return choices;
}

std::vector<GpChoice> AvChoices() {
    std::vector<GpChoice> choices;
    // Counting starts at 1, so the first entry of the aperture arrays is not offered as a choice
    // and a block holding that code finds no label in this list.
    for (size_t i = 1; i < kAvCodes.size(); ++i)
        choices.push_back({kAvCodes[i], {FNumberLabel(kAvFNumbers[i])}, kAvFNumbers[i]});
    return choices;
}

std::vector<GpChoice> TvChoices() {
    std::vector<GpChoice> choices;
    // As with the apertures, entry 0 is left out. The value kept for matching is the time in
    // seconds, also where the label is a fraction: "1/125" goes with about 0.008.
    for (size_t i = 1; i < kTvCodes.size(); ++i)
        choices.push_back({kTvCodes[i], {ExposureLabel(kTvSeconds[i])}, kTvSeconds[i]});
    return choices;
}

// "-2", "-1 2/3", ..., "0", "+1/3", ..., "+2", as the canon library writes them.
std::string CompensationLabel(int thirds) {
    if (thirds == 0) return "0";
    std::string label = thirds < 0 ? "-" : "+";
    // The sign is already in the label, so the split works on the absolute value. For -5, whole is
    // 1 and rest is 2, giving "-1 2/3"; for 2, whole is 0 and is left out, giving "+2/3"; for 6
    // there is no rest, giving "+2".
    int whole = std::abs(thirds) / 3;
    int rest = std::abs(thirds) % 3;
    if (whole != 0) label += std::to_string(whole);
    if (whole != 0 && rest != 0) label += " ";
    if (rest != 0) label += std::to_string(rest) + "/3";
    return label;
}

std::vector<GpChoice> CompensationChoices() {
    std::vector<GpChoice> choices;
    // The number for matching is in whole stops, so thirds are divided by 3.0 and not by the
    // integer 3, which would turn -5 thirds into -1 instead of about -1.67.
    for (size_t i = 0; i < kCompensationCodes.size(); ++i)
        choices.push_back({kCompensationCodes[i],
                           {CompensationLabel(kCompensationThirds[i])},
                           kCompensationThirds[i] / 3.0});
    return choices;
}

// Low and high are parameters because sharpness uses its own pair of constants, while contrast and
// saturation share one. Normal is code 0 for each of them.
std::vector<GpChoice> ToneChoices(uint32_t low, uint32_t high) {
    return {{low, {"Low"}, std::nullopt},
            {0, {"Normal"}, std::nullopt},
            {high, {"High"}, std::nullopt}};
}

std::vector<GpSetting> BuildTable() {
    // Narrowing to uint8_t gives the same form that GetField returns for a one-byte field. Without
    // it a negative constant would widen to 32 set bits and the choice could not match the field.
    const uint32_t toneLow = uint8_t(psTone::kLow), toneHigh = uint8_t(psTone::kHigh);
    const uint32_t sharpLow = uint8_t(psTone::kSharpnessLow);
    const uint32_t sharpHigh = uint8_t(psTone::kSharpnessHigh);
    // Tolerances come in two kinds. For ISO, aperture and shutter speed they are a share of the
    // value, so 0.01 at ISO 400 is a margin of 4. For the two compensations 0.1 is absolute and
    // stays below half of a third-stop step (about 0.167), so the margins of neighbouring steps do
    // not overlap.
    return {
        {"shooting mode",
         {"shootingmode", "autoexposuremode", "expprogram"},
         GetMode,
         SetMode,
         {{psShootingMode::kAuto, {"AUTO", "Auto"}, std::nullopt},
          {psShootingMode::kProgram, {"P", "Program"}, std::nullopt},
          {psShootingMode::kTv, {"Tv", "Shutter Priority"}, std::nullopt},
          {psShootingMode::kAv, {"Av", "Aperture Priority"}, std::nullopt},
          {psShootingMode::kManual, {"M", "Manual"}, std::nullopt}},
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"size and quality",
         {"imageformat", "imagequality"},
         GetImage,
         SetImage,
         ImageChoices(),
         0,
         false,
         false,
         SuperfineToFine,
         "Superfine quality (Fine used)"},
        {"flash",
         {"flashmode"},
         GetField<&psReleaseParams::nFlash>,
         SetField<&psReleaseParams::nFlash>,
         // The canon library labels the flash byte by its own reading of
         // it: 0 "Flash off", 1 "Flash on", 2 "Flash auto". To these cameras
         // 2 is flash on, so that is the label that writes it; its 1 is no
         // setting of ours.
         {{psFlash::kOff, {"Flash off", "Off"}, std::nullopt},
          {psFlash::kOn, {"Flash auto", "On", "Fill flash"}, std::nullopt}},
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"beep",
         {"beep"},
         GetField<&psReleaseParams::nZero7>,
         SetField<&psReleaseParams::nZero7>,
         {{0, {"Beep off", "Off"}, std::nullopt}, {1, {"Beep on", "On"}, std::nullopt}},
         0,
         false,
         true,
         nullptr,
         nullptr},
        {"ISO speed",
         {"iso", "isospeed"},
         GetField<&psReleaseParams::nIso>,
         SetField<&psReleaseParams::nIso>,
         IsoChoices(),
         0.01,
         true,
         false,
         nullptr,
         nullptr},
        {"aperture",
         {"aperture", "f-number"},
         GetField<&psReleaseParams::nAv>,
         SetField<&psReleaseParams::nAv>,
         AvChoices(),
         0.03,
         true,
         false,
         nullptr,
         nullptr},
        {"shutter speed",
         {"shutterspeed", "shutterspeed2"},
         GetField<&psReleaseParams::nTv>,
         SetField<&psReleaseParams::nTv>,
         TvChoices(),
         0.06,
         true,
         false,
         nullptr,
         nullptr},
        {"exposure compensation",
         {"exposurecompensation", "exposurebiascompensation"},
         GetField<&psReleaseParams::nExposureComp>,
         SetField<&psReleaseParams::nExposureComp>,
         CompensationChoices(),
         0.1,
         false,
         false,
         nullptr,
         nullptr},
        {"white balance",
         {"whitebalance"},
         GetField<&psReleaseParams::nWhiteBalance>,
         SetField<&psReleaseParams::nWhiteBalance>,
         {{psWhiteBalance::kAuto, {"Auto"}, std::nullopt},
          {psWhiteBalance::kDaylight, {"Daylight"}, std::nullopt},
          {psWhiteBalance::kCloudy, {"Cloudy"}, std::nullopt},
          {psWhiteBalance::kTungsten, {"Tungsten"}, std::nullopt},
          {psWhiteBalance::kFluorescent, {"Fluorescent"}, std::nullopt},
          {psWhiteBalance::kFlash, {"Flash"}, std::nullopt}},
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"flash compensation",
         {"flashcompensation", "flashexposurecompensation"},
         GetField<&psReleaseParams::nFlashComp>,
         SetField<&psReleaseParams::nFlashComp>,
         CompensationChoices(),
         0.1,
         false,
         false,
         nullptr,
         nullptr},
        {"macro",
         {"macro", "macromode"},
         GetField<&psReleaseParams::nMacro>,
         SetField<&psReleaseParams::nMacro>,
         {{psMacro::kOff, {"Off", "0"}, std::nullopt}, {psMacro::kOn, {"On", "1"}, std::nullopt}},
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"contrast",
         {"contrast"},
         GetField<&psReleaseParams::nContrast>,
         SetField<&psReleaseParams::nContrast>,
         ToneChoices(toneLow, toneHigh),
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"saturation",
         {"saturation"},
         GetField<&psReleaseParams::nSaturation>,
         SetField<&psReleaseParams::nSaturation>,
         ToneChoices(toneLow, toneHigh),
         0,
         false,
         false,
         nullptr,
         nullptr},
        {"sharpness",
         {"sharpness"},
         GetField<&psReleaseParams::nSharpness>,
         SetField<&psReleaseParams::nSharpness>,
         ToneChoices(sharpLow, sharpHigh),
         0,
         false,
         false,
         nullptr,
         nullptr},
    };
}

}  // namespace

const std::vector<GpSetting>& SettingTable() {
    // Built on the first call and kept until the program ends, so references and pointers into the
    // table stay valid. C++ guarantees that this initialisation runs once even if several threads
    // arrive together.
    static const std::vector<GpSetting> table = BuildTable();
    return table;
}

}  // namespace gpcam
