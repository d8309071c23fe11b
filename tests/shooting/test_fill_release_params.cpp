/*
 * Runs FillReleaseParams over a block filled with a known byte pattern, so that what it writes can
 * be told from what it passes through. The block goes in as read and is changed in place: a valid
 * list index puts its code there, while Auto in Tv or Av, or a missing selection, leaves that
 * field as it was. Mode, flash, macro and the tones are written regardless. Two tests compare raw
 * bytes by offset and so catch stray writes that the field checks of the other tests would not
 * see.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "shooting/FillReleaseParams.h"

namespace {

// A block as a camera might send it: every byte distinct from its neighbours
// and from the codes the controls write.
psReleaseParams BlockAsRead() {
    psReleaseParams block;
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    // Offset 6 gets 0xA6 and offset 33 gets 0xC1; neighbours stay different even where the cast
    // wraps past 0xFF.
    for (size_t i = 0; i < sizeof block; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return block;
}

const uint8_t* Bytes(const psReleaseParams& block) {
    return reinterpret_cast<const uint8_t*>(&block);
}

// Offsets the controls write whatever the lists show.
const std::set<size_t> kAlwaysWritten = {6, 7, 8, 9, 13, 20, 21, 22};

TEST(FillReleaseParams, UnlistedBytesPassBackUnchanged) {
    const psReleaseParams read = BlockAsRead();
    psReleaseParams block = read;
    CShootingControls controls;
    controls.nMode = shootingMode::kManual;
    controls.nTv = 31;
    controls.nAv = 4;
    controls.nWhiteBalance = 3;
    controls.nIso = 2;
    controls.nExposureComp = 9;
    controls.nFlashComp = 1;
    controls.bFlash = true;
    controls.bMacro = true;
    controls.nSizeQuality = 0;
    CToneSettings tones{"High", "Low", "High"};
    FillReleaseParams(block, controls, tones, false);

    // Two-byte fields take two entries, low byte first: ISO index 2 gives code 0x50, so 26 holds
    // 0x50 and 27 holds 0, where the pattern had 0xBB. Offsets 8 and 9 both hold the mode. Offsets
    // 20 to 22 are contrast High as 1, then saturation Low and sharpness High, both -1 and seen as
    // 0xFF.
    const std::map<size_t, uint8_t> want = {
        {1, psQuality::kRaw},
        {2, psImageFormat::kRaw},
        {3, psImageSize::kLarge},
        {6, psFlash::kOn},
        {7, 0},
        {8, 4},
        {9, 4},
        {13, psMacro::kOn},
        {16, 3},
        {20, 0x01},
        {21, 0xFF},
        {22, 0xFF},
        {26, 0x50},
        {27, 0},
        {28, 0x20},
        {29, 0},
        {30, 0x70},
        {31, 0},
        {32, 0x10},
        {33, 0x25},
    };
    for (size_t i = 0; i < sizeof block; ++i) {
        const auto it = want.find(i);
        // An offset outside the map must still hold the pattern, so a further field that gets
        // written needs its entry above.
        const uint8_t expected = it == want.end() ? Bytes(read)[i] : it->second;
        EXPECT_EQ(Bytes(block)[i], expected) << "offset " << i;
    }
}

TEST(FillReleaseParams, NoSelectionAndAutoLeaveFieldsAsRead) {
    const psReleaseParams read = BlockAsRead();
    CShootingControls none;
    none.nTv = 0;  // Auto
    none.nAv = 0;
    none.nSizeQuality = kNoSelection;
    none.nWhiteBalance = kNoSelection;
    none.nIso = kNoSelection;
    none.nExposureComp = kNoSelection;
    none.nFlashComp = kNoSelection;
    CShootingControls outside = none;  // indexes past the lists' ends
    // Each index is the first one past its list, as the last valid speed is 40 and the last
    // aperture 13, so a bound wrong by one shows here.
    outside.nTv = 41;
    outside.nAv = 14;
    outside.nSizeQuality = 10;
    outside.nWhiteBalance = 6;
    outside.nIso = 4;
    outside.nExposureComp = 13;
    outside.nFlashComp = 13;
    CShootingControls noTvAv = none;
    noTvAv.nTv = kNoSelection;
    noTvAv.nAv = kNoSelection;

    for (const CShootingControls& controls : {none, outside, noTvAv}) {
        psReleaseParams block = read;
        FillReleaseParams(block, controls, CToneSettings{}, false);
        for (size_t i = 0; i < sizeof block; ++i) {
            // Flash, mode, macro and the tones have no choice that means "leave as read", so their
            // offsets are not compared.
            if (!kAlwaysWritten.contains(i)) {
                EXPECT_EQ(Bytes(block)[i], Bytes(read)[i]) << "offset " << i;
            }
        }
    }
}

TEST(FillReleaseParams, ModeInBothCopiesAndNoSelectionIsAuto) {
    for (int mode : {0, 1, 2, 3, 4, kNoSelection, 5}) {
        psReleaseParams block = BlockAsRead();
        CShootingControls controls;
        controls.nMode = mode;
        FillReleaseParams(block, controls, CToneSettings{}, false);
        // Modes 0 to 4 go through as they are; 5 and kNoSelection become 0, unlike the other
        // lists, where no selection keeps the bytes read.
        const int want = mode >= 0 && mode <= 4 ? mode : 0;
        EXPECT_EQ(block.nShootingMode, want) << "mode " << mode;
        EXPECT_EQ(block.nShootingMode2, want) << "mode " << mode;
    }
}

// One comp index serves exposure and flash compensation, which must give the same code.
// Compensation codes fall as the index rises, 0x28 at 0, 0x18 at 6 and 0x08 at 12, while the Tv,
// Av and ISO codes rise.
struct CodeCase {
    int tv, av, iso, comp;
    uint16_t wantTv, wantAv, wantIso;
    uint8_t wantComp;
};

const CodeCase kCodeCases[] = {
    {1, 1, 0, 0, 0x20, 0x18, 0x40, 0x28},     // 8", 2.0, ISO 50, -2
    {8, 8, 1, 6, 0x34, 0x2C, 0x48, 0x18},     // 1"6, 4.5, ISO 100, 0
    {37, 13, 3, 12, 0x80, 0x38, 0x58, 0x08},  // 1/500, 8.0, ISO 400, +2
    {40, 5, 2, 7, 0x88, 0x23, 0x50, 0x15},    // 1/1000, 3.2, ISO 200, +1/3
};

TEST(FillReleaseParams, ListIndexesGiveTheirCodes) {
    for (const CodeCase& c : kCodeCases) {
        psReleaseParams block = BlockAsRead();
        CShootingControls controls;
        controls.nMode = shootingMode::kManual;
        controls.nTv = c.tv;
        controls.nAv = c.av;
        controls.nIso = c.iso;
        controls.nExposureComp = c.comp;
        controls.nFlashComp = c.comp;
        FillReleaseParams(block, controls, CToneSettings{}, false);
        EXPECT_EQ(block.nTv, c.wantTv) << "tv " << c.tv;
        EXPECT_EQ(block.nAv, c.wantAv) << "av " << c.av;
        EXPECT_EQ(block.nIso, c.wantIso) << "iso " << c.iso;
        EXPECT_EQ(block.nExposureComp, c.wantComp) << "comp " << c.comp;
        EXPECT_EQ(block.nFlashComp, c.wantComp) << "comp " << c.comp;
    }
}

TEST(FillReleaseParams, SizeQualityAndPreview) {
    // Columns are size, quality and format. Row 0 is raw; after it come three qualities for each
    // size, so index 5 = 1 + 3 * 1 + 1 is size 1 with the second quality: {1, 3, 1}.
    const uint8_t want[10][3] = {{0, 4, 2}, {0, 5, 1}, {0, 3, 1}, {0, 2, 1}, {1, 5, 1},
                                 {1, 3, 1}, {1, 2, 1}, {2, 5, 1}, {2, 3, 1}, {2, 2, 1}};
    for (int index = 0; index < 10; ++index) {
        CShootingControls controls;
        controls.nSizeQuality = index;
        psReleaseParams block = BlockAsRead();
        FillReleaseParams(block, controls, CToneSettings{}, false);
        EXPECT_EQ(block.nImageSize, want[index][0]) << "index " << index;
        EXPECT_EQ(block.nJpegQuality, want[index][1]) << "index " << index;
        EXPECT_EQ(block.nImageFormat, want[index][2]) << "index " << index;

        // A preview is small, fine JPEG whatever the list shows.
        block = BlockAsRead();
        // The block is filled anew because at index 8 the list itself gives small, fine JPEG, and
        // bytes left from the call above would hide a preview that wrote nothing.
        FillReleaseParams(block, controls, CToneSettings{}, true);
        EXPECT_EQ(block.nImageSize, psImageSize::kSmall);
        EXPECT_EQ(block.nJpegQuality, psQuality::kFine);
        EXPECT_EQ(block.nImageFormat, psImageFormat::kJpeg);
    }
    CShootingControls none;
    none.nSizeQuality = kNoSelection;
    psReleaseParams block = BlockAsRead();
    FillReleaseParams(block, none, CToneSettings{}, true);
    EXPECT_EQ(block.nImageSize, psImageSize::kSmall);
}

TEST(FillReleaseParams, FlashSendsCompensationEvenWhenOff) {
    CShootingControls controls;
    controls.bFlash = false;
    controls.nFlashComp = 0;
    psReleaseParams block = BlockAsRead();
    FillReleaseParams(block, controls, CToneSettings{}, false);
    EXPECT_EQ(block.nFlash, psFlash::kOff);
    EXPECT_EQ(block.nFlashComp, 0x28);
    EXPECT_EQ(block.nMacro, psMacro::kOff);
}

// "Low" gives contrast and saturation -1 but sharpness 1. A text that matches no name exactly,
// such as "high", counts as "Normal" and gives 0.
struct ToneCase {
    const char* text;
    int8_t wantContrast;  // also saturation
    int8_t wantSharpness;
};

// Texts are compared exactly; sharpness has the opposite sign.
const ToneCase kToneCases[] = {
    {"Low", -1, 1}, {"Normal", 0, 0}, {"High", 1, -1}, {"high", 0, 0}, {"LOW", 0, 0}, {"", 0, 0},
};

TEST(FillReleaseParams, ToneTextsExactCase) {
    for (const ToneCase& c : kToneCases) {
        psReleaseParams block = BlockAsRead();
        FillReleaseParams(block, CShootingControls{}, CToneSettings{c.text, c.text, c.text}, false);
        EXPECT_EQ(block.nContrast, c.wantContrast) << c.text;
        EXPECT_EQ(block.nSaturation, c.wantContrast) << c.text;
        EXPECT_EQ(block.nSharpness, c.wantSharpness) << c.text;
    }
    // The same text for all three cannot show contrast and saturation changing places. Here
    // contrast High beside saturation Normal pins the 1 to offset 20, and sharpness High is -1, or
    // 0xFF, at offset 22.
    psReleaseParams block = BlockAsRead();
    FillReleaseParams(block, CShootingControls{}, CToneSettings{"High", "Normal", "High"}, false);
    EXPECT_EQ(Bytes(block)[20], 0x01);
    EXPECT_EQ(Bytes(block)[22], 0xFF);
}

}  // namespace
