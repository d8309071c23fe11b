// What a shot looks like: the exposure the camera plans in each mode, and
// how the rendered scene answers to exposure, white balance, zoom, focus,
// flash and the tone settings; the sensor data and the CIFF heap layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SimTestSupport.h"
#include "simcam/SimCrwWriter.h"
#include "simcam/SimJpegWriter.h"
#include "simcam/SimMakerNote.h"
#include "simcam/SimModels.h"
#include "simcam/SimRawSensor.h"
#include "simcam/SimScene.h"
#include "simcam/SimShot.h"

using namespace simcam;

namespace {

const SimModel& G2() {
    return *FindModel("PowerShot G2");
}

// Returns a fresh block, so a test can change fields without touching what another test starts
// from.
psReleaseParams Block() {
    return InitialReleaseParams(G2());
}

// Zoom is a lens position, with 0 as the wide end. The last two arguments are held fixed, so two
// plans in a test differ only by block, zoom or model.
SimShot Plan(const psReleaseParams& block, uint32_t zoom = 0, const SimModel& model = G2()) {
    return PlanShot(model, block, zoom, "", 0);
}

// Writes both mode fields, so the block never carries two different modes.
void SetMode(psReleaseParams& block, uint8_t mode) {
    block.nShootingMode = block.nShootingMode2 = mode;
}

// Mean of one channel (or of all three, channel -1) over a part of the frame.
double Mean(const SimImage& image, const SimFrameRect& r, int channel = -1) {
    // The rectangle is in fractions of the frame, so the same one works at any render size. At 320
    // x 240 the whole frame gives x 0 to 320 and y 0 to 240, and the margin of a fifth leaves x 64
    // to 255 and y 48 to 191.
    int x0 = int(r.dLeft * image.nWidth), x1 = int(r.dRight * image.nWidth);
    int y0 = int(r.dTop * image.nHeight), y1 = int(r.dBottom * image.nHeight);
    // Stay inside the shape, off its soft edges.
    int mx = (x1 - x0) / 5, my = (y1 - y0) / 5;
    double sum = 0;
    long n = 0;
    // The bounds are clamped to the image because a rectangle may reach beyond the frame, as an
    // enlarged subject can.
    for (int y = std::max(0, y0 + my); y < std::min(image.nHeight, y1 - my); ++y)
        for (int x = std::max(0, x0 + mx); x < std::min(image.nWidth, x1 - mx); ++x)
            for (int c = 0; c < 3; ++c)
                if (channel < 0 || c == channel) {
                    // Pixels are stored row by row with red, green and blue interleaved. Widening
                    // y first keeps the index product out of int.
                    sum += image.rgb[(size_t(y) * image.nWidth + x) * 3 + c];
                    ++n;
                }
    // A region with no pixels left after the margin and the clamping gives 0 instead of dividing
    // by zero.
    return n ? sum / n : 0;
}

const SimFrameRect kWholeFrame = {0, 0, 1, 1};

// Averages all three channels, so a colour cast hardly matters here; the white balance test
// compares the channels separately.
double CardLevel(const SimShot& shot) {
    return Mean(RenderScene(shot, 320, 240), GreyCardInFrame(shot));
}

// Mean absolute difference between horizontal neighbours inside a region:
// a sharp subject has hard edges.
double EdgeEnergy(const SimImage& image, const SimFrameRect& r) {
    // The left bound is at least 1 because each pixel is compared with its left neighbour, which
    // column 0 does not have.
    int x0 = std::max(1, int(r.dLeft * image.nWidth)),
        x1 = std::min(image.nWidth, int(r.dRight * image.nWidth));
    int y0 = std::max(0, int(r.dTop * image.nHeight)),
        y1 = std::min(image.nHeight, int(r.dBottom * image.nHeight));
    // Keeps the largest step found, not an average, so a single hard edge in the region decides
    // the result however much flat area surrounds it.
    double best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The added 1 selects green; three bytes back is the green of the pixel to the left.
            size_t at = (size_t(y) * image.nWidth + x) * 3 + 1;
            best = std::max(best, std::abs(double(image.rgb[at]) - image.rgb[at - 3]));
        }
    return best;
}

TEST(SimShotPlan, ProgramExposesTheSceneCorrectlyWithTableValues) {
    SimShot shot = Plan(Block());
    // Aperture and time must match exactly, while the gain gets 5 percent because a choice between
    // fixed steps seldom hits the metered value precisely.
    EXPECT_DOUBLE_EQ(shot.dFNumber, 4.0);
    EXPECT_DOUBLE_EQ(shot.dExposureSec, 1.0 / 250);
    EXPECT_NEAR(ExposureGain(shot), 1.0, 0.05);
}

TEST(SimShotPlan, AutomaticModesFollowIsoAndCompensation) {
    // The expected gain is 2 to the power of the compensation in EV: +1 gives 2, -2 gives 0.25 and
    // -2/3 gives about 0.63. The codes run downwards: 0x18 is zero, 0x10 is brighter and 0x28
    // darker. ISO must leave the gain at 1, since the exposure makes up for it.
    struct Case {
        uint8_t nMode;
        uint16_t nIso;
        uint8_t nComp;
        double dExpectedGain;  // relative to a correct exposure
    } cases[] = {
        {psShootingMode::kProgram, 0x58, 0x18, 1.0},   // ISO 400: the camera shortens the exposure
        {psShootingMode::kAuto, 0x40, 0x18, 1.0},      // ISO 50
        {psShootingMode::kProgram, 0x48, 0x10, 2.0},   // +1 EV
        {psShootingMode::kProgram, 0x48, 0x28, 0.25},  // -2 EV
        {psShootingMode::kTv, 0x48, 0x18, 1.0},
        {psShootingMode::kAv, 0x48, 0x1D, std::pow(2.0, -2.0 / 3)},
    };
    // The tolerance is relative, so the 0.25 case is held as tightly as the 2.0 case. At 15
    // percent it is narrower than a third of a stop, which is at least 20 percent, so an error of
    // one step fails.
    for (const Case& c : cases) {
        psReleaseParams block = Block();
        SetMode(block, c.nMode);
        block.nIso = c.nIso;
        block.nExposureComp = c.nComp;
        EXPECT_NEAR(ExposureGain(Plan(block)), c.dExpectedGain, c.dExpectedGain * 0.15)
            << "mode " << int(c.nMode) << " iso " << c.nIso << " comp " << int(c.nComp);
    }
}

TEST(SimShotPlan, PriorityModesKeepWhatWasSetAndManualIgnoresTheMeter) {
    // One block serves all three modes and keeps its earlier values. The manual part relies on
    // this: its f/2.8 is the aperture set for the Av part.
    psReleaseParams block = Block();
    SetMode(block, psShootingMode::kTv);
    block.nTv = kTvCodes[31];  // 1/125
    SimShot tv = Plan(block);
    EXPECT_DOUBLE_EQ(tv.dExposureSec, 1.0 / 125);
    // The correct pair is f/4 at 1/250. Twice the time must be answered by one stop less aperture,
    // f/5.6; below, f/2.8 is one stop wider and halves the time to 1/500.
    EXPECT_DOUBLE_EQ(tv.dFNumber, 5.6);

    SetMode(block, psShootingMode::kAv);
    block.nAv = kAvCodes[4];  // f/2.8
    SimShot av = Plan(block);
    EXPECT_DOUBLE_EQ(av.dFNumber, 2.8);
    EXPECT_DOUBLE_EQ(av.dExposureSec, 1.0 / 500);

    // At f/2.8 the metered time was 1/500, so a full second gives about 500 times the light. A
    // gain near 1 would mean the meter still had a say.
    SetMode(block, psShootingMode::kManual);
    block.nTv = kTvCodes[10];  // 1 s at f/2.8: far too long
    block.nExposureComp = kCompensationCodes[0];
    SimShot manual = Plan(block);
    EXPECT_DOUBLE_EQ(manual.dExposureSec, 1.0);
    EXPECT_GT(ExposureGain(manual), 100.0);
    EXPECT_EQ(manual.nExposureCompThirds, -6) << "recorded, though manual ignores it";
}

TEST(SimShotPlan, ApertureIsHeldWithinTheLensAtTheZoom) {
    psReleaseParams block = Block();
    SetMode(block, psShootingMode::kManual);
    block.nAv = kAvCodes[1];  // f/2.0
    // The block asks for f/2.0 throughout. Only the zoom position and the model change, so each
    // different result is the widest aperture the lens allows there.
    EXPECT_DOUBLE_EQ(Plan(block, 0).dFNumber, 2.0);
    EXPECT_DOUBLE_EQ(Plan(block, 40).dFNumber, 2.5);  // the G2 at tele opens to f/2.5 only
    const SimModel& pro90 = *FindModel("PowerShot Pro90 IS");
    EXPECT_DOUBLE_EQ(Plan(block, 0, pro90).dFNumber, 2.8);
    EXPECT_DOUBLE_EQ(Plan(block, pro90.nZoomMax, pro90).dFNumber, 3.5);
}

TEST(SimShotPlan, BlockFieldsDecodeToTheShotsSettings) {
    psReleaseParams block = Block();
    block.nSharpness = psTone::kSharpnessHigh;
    block.nContrast = psTone::kLow;
    block.nFlash = psFlash::kOn;
    block.nMacro = psMacro::kOn;
    // In the entries used here, the index less 6 is the compensation in thirds: entry 5 is -1,
    // entry 0 is -6 (-2 EV) and entry 12 is +6 (+2 EV).
    block.nFlashComp = kCompensationCodes[5];  // -1/3
    block.nImageFormat = psImageFormat::kRaw;
    // Set to small on purpose: the planned width must still be 2272. The quality is likewise
    // expected to become raw from the image format alone, as the block's quality field is not set
    // here.
    block.nImageSize = psImageSize::kSmall;  // raw is always full size
    SimShot shot = Plan(block);
    EXPECT_EQ(shot.nSharpness, 1);
    EXPECT_EQ(shot.nContrast, -1);
    EXPECT_TRUE(shot.bFlash);
    EXPECT_TRUE(shot.bMacro);
    EXPECT_EQ(shot.nFlashCompThirds, -1);
    EXPECT_TRUE(shot.bRaw);
    EXPECT_EQ(shot.nQuality, psQuality::kRaw);
    EXPECT_EQ(shot.size.nWidth, 2272);
    // Macro is the setting that brings the subject distance to the close one.
    EXPECT_DOUBLE_EQ(shot.dSubjectDistanceM, kCloseSubjectM);
}

TEST(SimScene, GreyCardIsMidGreyAtACorrectExposureAndFollowsTheExposure) {
    psReleaseParams block = Block();
    // Manual mode is needed because an automatic mode would cancel the changes of time, aperture
    // and ISO that the card is meant to show.
    SetMode(block, psShootingMode::kManual);
    block.nAv = kAvCodes[7];   // f/4
    block.nTv = kTvCodes[34];  // 1/250: correct
    double correct = CardLevel(Plan(block));
    EXPECT_NEAR(correct, 127, 12);
    // Each stop is three entries in the time and aperture tables: 31, 34 and 37 are 1/125, 1/250
    // and 1/500, while 7 and 10 are f/4 and f/5.6.
    block.nTv = kTvCodes[31];  // 1/125: one stop over
    double over = CardLevel(Plan(block));
    block.nTv = kTvCodes[37];  // 1/500... then f/5.6: two stops under
    block.nAv = kAvCodes[10];
    double under = CardLevel(Plan(block));
    EXPECT_GT(over, correct + 20);
    EXPECT_LT(under, correct - 30);
    // Applied on top of the underexposed settings: a quarter of the light with four times the
    // sensitivity gives the first level again.
    block.nIso = kIsoCodes[3];  // ISO 400 brings it back
    EXPECT_NEAR(CardLevel(Plan(block)), correct, 10);
}

TEST(SimScene, WhiteBalanceTintsTheGreyCard) {
    // The sign describes the picture, not the light the setting is named after. Correcting for
    // tungsten light adds blue, so a card that is neutral under the daylight setting turns bluish.
    struct Case {
        uint8_t nWb;
        int nSign;  // blue minus red: + bluish, - warm, 0 neutral
    } cases[] = {{psWhiteBalance::kAuto, 0},
                 {psWhiteBalance::kDaylight, 0},
                 {psWhiteBalance::kTungsten, 1},
                 {psWhiteBalance::kFluorescent, 1},
                 {psWhiteBalance::kCloudy, -1}};
    for (const Case& c : cases) {
        psReleaseParams block = Block();
        block.nWhiteBalance = c.nWb;
        SimShot shot = Plan(block);
        SimImage image = RenderScene(shot, 320, 240);
        SimFrameRect card = GreyCardInFrame(shot);
        // Channel 2 is blue and channel 0 red. Taking the difference within one picture leaves out
        // the overall brightness, so the limits judge colour only.
        double tint = Mean(image, card, 2) - Mean(image, card, 0);
        if (c.nSign == 0)
            EXPECT_NEAR(tint, 0, 8) << "wb " << int(c.nWb);
        else if (c.nSign > 0)
            EXPECT_GT(tint, 15) << "wb " << int(c.nWb);
        else
            EXPECT_LT(tint, -3) << "wb " << int(c.nWb);
    }
}

TEST(SimScene, ZoomEnlargesTheGreyCard) {
    SimShot wide = Plan(Block(), 0), tele = Plan(Block(), 40);
    SimFrameRect w = GreyCardInFrame(wide), t = GreyCardInFrame(tele);
    // The widths are compared as fractions of the frame, so rounding to pixels does not enter and
    // the tolerance can be small.
    EXPECT_NEAR((t.dRight - t.dLeft) / (w.dRight - w.dLeft), 3.0, 0.01);
    // And the picture shows it: more of the frame is the card's grey.
    SimImage image = RenderScene(tele, 320, 240);
    // Reads the rendered tele picture through the enlarged rectangle. If the scene were not
    // enlarged by the same amount, the surroundings would fall inside it and pull the mean away
    // from the card's level.
    EXPECT_NEAR(Mean(image, t), CardLevel(wide), 10);
}

TEST(SimScene, MacroMakesTheCloseSubjectSharp) {
    psReleaseParams block = Block();
    SimShot normal = Plan(block);
    block.nMacro = psMacro::kOn;
    SimShot macro = Plan(block);
    // The region comes from the normal shot and is used for both pictures, so the two results
    // cover the same pixels.
    SimFrameRect flower = CloseSubjectInFrame(normal);
    // Rendered larger than in the other tests, so that blur spreads an edge over several pixels
    // and lowers the step between neighbours.
    double blurred = EdgeEnergy(RenderScene(normal, 1024, 768), flower);
    double sharp = EdgeEnergy(RenderScene(macro, 1024, 768), flower);
    EXPECT_GT(sharp, blurred * 3) << "macro " << sharp << " vs normal " << blurred;
}

TEST(SimScene, FlashBrightensTheForegroundAndItsCompensationScalesIt) {
    psReleaseParams block = Block();
    SimShot ambient = Plan(block);
    block.nFlash = psFlash::kOn;
    // The two compensations are four stops apart, so the strong flash gives 16 times the light of
    // the weak one. Even the weak one must lift the foreground measurably above the ambient shot.
    block.nFlashComp = kCompensationCodes[0];  // -2 EV
    SimShot weak = Plan(block);
    block.nFlashComp = kCompensationCodes[12];  // +2 EV
    SimShot strong = Plan(block);
    // The sides are left, top, right and bottom, so this is the middle of the bottom tenth of the
    // frame and the sky is the middle of the top tenth.
    const SimFrameRect foreground = {0.3, 0.9, 0.7, 1.0};  // the near grass
    const SimFrameRect sky = {0.3, 0.0, 0.7, 0.1};
    double a = Mean(RenderScene(ambient, 320, 240), foreground);
    double w = Mean(RenderScene(weak, 320, 240), foreground);
    double s = Mean(RenderScene(strong, 320, 240), foreground);
    EXPECT_GT(w, a + 2);
    EXPECT_GT(s, w + 20);
    // An unchanged sky also shows that the brighter foreground comes from the flash and not from a
    // different exposure of the whole scene.
    EXPECT_NEAR(Mean(RenderScene(strong, 320, 240), sky), Mean(RenderScene(ambient, 320, 240), sky),
                2)
        << "the flash does not reach the sky";
}

TEST(SimScene, ContrastAndSaturationShapeTheTones) {
    psReleaseParams block = Block();
    auto spread = [](const SimImage& image) {  // white patch minus black patch is hard to
        double lo = 255, hi = 0;               // find; the histogram's spread serves
        // Starts at 1 and steps by 3, so only green is looked at; the result is the brightest
        // green less the darkest.
        for (size_t i = 1; i < image.rgb.size(); i += 3) {
            lo = std::min<double>(lo, image.rgb[i]);
            hi = std::max<double>(hi, image.rgb[i]);
        }
        return hi - lo;
    };
    // Averages the gap between the strongest and the weakest channel of a pixel. A grey pixel adds
    // 0, and one of 200, 150, 100 adds 100.
    auto chroma = [](const SimImage& image) {
        double sum = 0;
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            sum += std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]}) -
                   std::min({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
        return sum / (image.rgb.size() / 3);
    };
    // Rendered before the block is changed, as the baseline. Contrast and saturation then move
    // together, and each is judged by its own measure.
    SimImage normal = RenderScene(Plan(block), 160, 120);
    block.nContrast = psTone::kLow;
    block.nSaturation = psTone::kLow;
    SimImage low = RenderScene(Plan(block), 160, 120);
    block.nContrast = psTone::kHigh;
    block.nSaturation = psTone::kHigh;
    SimImage high = RenderScene(Plan(block), 160, 120);
    EXPECT_LT(spread(low), spread(normal));
    EXPECT_GT(spread(high), spread(normal));
    EXPECT_LT(chroma(low), chroma(normal) * 0.85);
    EXPECT_GT(chroma(high), chroma(normal) * 1.15);
}

TEST(SimScene, RenderingIsDeterministic) {
    SimShot shot = Plan(Block());
    SimImage big = RenderScene(shot, 640, 480);  // rendered in bands of rows
    SimImage again = RenderScene(shot, 640, 480);
    // Compares every byte, so a result that depended on how the bands are divided or on the order
    // in which they finish could show up here.
    EXPECT_EQ(big.rgb, again.rgb);
}

TEST(SimRawSensor, PacksFourTenBitPixelsIntoFiveBytes) {
    SimImage image;
    image.nWidth = 4;
    image.nHeight = 2;
    image.rgb.assign(4 * 2 * 3, 0);
    // Each sensor site records one colour, so only the matching channel of a pixel may count.
    // Pixel 1 has green alone set; reading its red or blue would give the black level.
    image.rgb[0] = 255;          // pixel 0, red site: white
    image.rgb[3 * 1 + 1] = 128;  // pixel 1, green site
    std::vector<uint8_t> packed = PackedSensorData(image);
    // Eight pixels of 10 bits are 80 bits, hence 10 bytes.
    ASSERT_EQ(packed.size(), 10u);
    EXPECT_EQ(UnpackSensorValue(packed, 0), kRawWhiteLevel);
    EXPECT_GT(UnpackSensorValue(packed, 1), kRawBlackLevel);
    EXPECT_LT(UnpackSensorValue(packed, 1), 400);
    EXPECT_EQ(UnpackSensorValue(packed, 2), kRawBlackLevel);
    // The last pixel sits at the end of the second group of five bytes, so a slip in the packing
    // of that group would show here.
    EXPECT_EQ(UnpackSensorValue(packed, 7), kRawBlackLevel);
}

TEST(SimCiffHeap, DirectorySitsAtTheEndWithOffsetsFromTheHeapStart) {
    CSimCiffHeap inner;
    inner.AddRecord(0x0810, {'o', 'w', 'n', 0});
    CSimCiffHeap heap;
    // Three bytes, an odd length, so the record after it needs padding to start on an even offset.
    heap.AddRecord(0x2005, {1, 2, 3});
    heap.AddHeap(0x300A, inner);
    std::vector<uint8_t> bytes = heap.Serialize();
    // The heap is read from its end: the last four bytes hold the directory's offset. The
    // directory starts with a two-byte count, followed by entries of 10 bytes: tag in 2, length in
    // 4, offset in 4. The first entry is therefore at dir + 2 and the second at dir + 12.
    uint32_t dir = simtest::U32(bytes, bytes.size() - 4);
    ASSERT_EQ(simtest::U16(bytes, dir), 2);
    EXPECT_EQ(simtest::U16(bytes, dir + 2), 0x2005);
    EXPECT_EQ(simtest::U32(bytes, dir + 4), 3u);
    EXPECT_EQ(bytes[simtest::U32(bytes, dir + 8)], 1);
    EXPECT_EQ(simtest::U16(bytes, dir + 12), 0x300A);
    uint32_t innerAt = simtest::U32(bytes, dir + 12 + 6);
    EXPECT_EQ(innerAt % 2, 0u) << "records start on even offsets";
    // The inner heap is cut out into its own vector because its offsets count from its own start,
    // not from that of the outer heap.
    std::vector<uint8_t> sub(bytes.begin() + innerAt,
                             bytes.begin() + innerAt + simtest::U32(bytes, dir + 12 + 2));
    uint32_t subDir = simtest::U32(sub, sub.size() - 4);
    EXPECT_EQ(simtest::U16(sub, subDir), 1);
    EXPECT_EQ(simtest::U16(sub, subDir + 2), 0x0810);
}

// One EV is 32 units, but thirds have codes of their own: 12 and 20, where plain scaling gives
// 10.67 and 21.33. A negative value is the negated code of its magnitude in 16 bits: 5/3 is 32 +
// 20 = 52, so -5/3 is 65536 - 52, or 0xFFCC.
TEST(SimMakerNote, CanonEvCodesThirdsAsTheCameraDoes) {
    EXPECT_EQ(CanonEv(0), 0);
    EXPECT_EQ(CanonEv(1.0 / 3), 0x0C);
    EXPECT_EQ(CanonEv(2.0 / 3), 0x14);
    EXPECT_EQ(CanonEv(1), 0x20);
    EXPECT_EQ(CanonEv(-1.0 / 3), 0xFFF4);
    EXPECT_EQ(CanonEv(-5.0 / 3), uint16_t(-(32 + 0x14)));
}

TEST(SimJpegWriter, DamageLeavesTheHeadersAndTheEndMarker) {
    SimImage image = RenderScene(Plan(Block()), 320, 240);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(image, 88, {}, &jpeg));
    std::vector<uint8_t> damaged = jpeg;
    DamageJpegScan(damaged);
    EXPECT_NE(damaged, jpeg);
    EXPECT_EQ(damaged.size(), jpeg.size());
    EXPECT_EQ(damaged[damaged.size() - 2], 0xFF);
    EXPECT_EQ(damaged[damaged.size() - 1], 0xD9);
    simtest::DecodedJpeg decoded;
    // A decoder may refuse the damaged scan or get through it, and both are accepted. If it does
    // decode, the width has to come from intact headers.
    if (simtest::DecodeJpeg(damaged, &decoded)) {
        EXPECT_EQ(decoded.width, 320u);
    }
    // A start marker followed directly by the end marker has no scan to damage, so the bytes must
    // stay as they are.
    std::vector<uint8_t> noScan = {0xFF, 0xD8, 0xFF, 0xD9};
    DamageJpegScan(noScan);
    EXPECT_EQ(noScan, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}));
}

TEST(SimJpegWriter, RefusesImpossibleInput) {
    SimImage empty;
    // Starts out non-empty, so the check below proves that a refused call clears the output.
    std::vector<uint8_t> out = {1};
    EXPECT_FALSE(EncodeJpeg(empty, 88, {}, &out));
    EXPECT_TRUE(out.empty());
    // The image is valid here, so the Exif block alone is the reason for refusal. A JPEG segment
    // stores its length in 16 bits, which 70000 bytes exceed.
    SimImage image = RenderScene(Plan(Block()), 16, 12);
    EXPECT_FALSE(EncodeJpeg(image, 88, std::vector<uint8_t>(70000), &out)) << "APP1 too long";
}

}  // namespace
