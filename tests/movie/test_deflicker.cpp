// The deflicker: its arithmetic, then measured on movies written and read
// back, against the same pictures made into a movie without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "CRecordingProgress.h"
#include "MoviePictures.h"
#include "ReadMovieBack.h"
#include "movie/CDeflicker.h"
#include "movie/MakeMovie.h"
#include "support/CTempFolder.h"

namespace {

// A frame whose luma above black is `above` everywhere.
CLumaHistogram Flat(int above, uint64_t samples = 1000) {
    CLumaHistogram histogram{};
    histogram[size_t(16 + above)] = samples;
    return histogram;
}

TEST(Deflicker, TargetsFollowAStraightLineOfLogMeansToTheEnds) {
    // A steady ramp in stops (a sunset): every target is the frame itself,
    // the first and last included, where the window is cut short.
    CDeflicker deflicker(4);
    std::vector<double> means;
    for (int i = 0; i < 20; ++i) {
        means.push_back(150.0 * std::pow(2.0, -i / 10.0));
        CLumaHistogram histogram{};
        // Two values around the mean, so that it is not limited to whole steps.
        const double mean = means.back();
        const int low = int(std::floor(mean));
        const double high = mean - low;
        histogram[size_t(16 + low)] = uint64_t(std::lround((1 - high) * 1e6));
        histogram[size_t(16 + low + 1)] = uint64_t(std::lround(high * 1e6));
        deflicker.Add(histogram);
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(deflicker.Ready(size_t(i), true));
        EXPECT_NEAR(deflicker.TargetMean(size_t(i)) / means[size_t(i)], 1.0, 1e-3) << i;
    }
}

TEST(Deflicker, InsideTheSequenceTheTargetIsTheWindowsMovingAverage) {
    CDeflicker deflicker(2);
    const int values[] = {100, 120, 80, 110, 90, 100, 130};
    for (int v : values) deflicker.Add(Flat(v));
    // Frame 3: the geometric mean of frames 1 to 5.
    const double expected =
        std::exp((std::log(120) + std::log(80) + std::log(110) + std::log(90) + std::log(100)) / 5);
    EXPECT_NEAR(deflicker.TargetMean(3), expected, 1e-9);
}

TEST(Deflicker, AFrameWaitsForTheFramesAfterItWithinTheWindow) {
    CDeflicker deflicker(3);
    for (int i = 0; i < 5; ++i) deflicker.Add(Flat(100));
    EXPECT_TRUE(deflicker.Ready(1, false));   // frames 2 to 4 are known
    EXPECT_FALSE(deflicker.Ready(2, false));  // frame 5 is not yet
    EXPECT_TRUE(deflicker.Ready(4, true));    // unless none will come
    EXPECT_FALSE(deflicker.Ready(5, true));
}

TEST(Deflicker, GainsReachTheTargetDespiteClippingAndStayWithinTwoStops) {
    struct Case {
        CLumaHistogram histogram;
        double target;
        double gain;
    };
    CLumaHistogram twoTone{};
    twoTone[16 + 50] = 500;   // half at 50 above black
    twoTone[16 + 200] = 500;  // half near white: clips above a gain of 1.095
    const Case cases[] = {
        {Flat(100), 120.0, 1.2},
        {Flat(100), 80.0, 0.8},
        {Flat(100), 1000.0, CDeflicker::kMaxGain},  // out of reach: as far as it may go
        {Flat(10), 200.0, CDeflicker::kMaxGain},
        {Flat(200), 10.0, 1 / CDeflicker::kMaxGain},
        // 0.5 * min(200 g, 219) + 0.5 * 50 g = 150: g = 1.62 with the top clipped.
        {twoTone, 150.0, (300.0 - 219.0) / 50.0},
        {Flat(0), 100.0, 1.0},  // black stays black: no gain reaches anything
    };
    for (const Case& c : cases) {
        const double gain = CDeflicker::GainFor(c.histogram, c.target);
        EXPECT_NEAR(gain, c.gain, 0.01) << c.target;
    }
}

TEST(Deflicker, AppliesTheGainToLumaAboveBlackAndColourAboutGrey) {
    CYuvFrame frame;
    frame.Allocate(4, 2);
    frame.y = {16, 66, 116, 235, 10, 216, 126, 100};
    frame.u = {128, 228};
    frame.v = {28, 138};
    CDeflicker::Apply(frame, 1.5);
    EXPECT_EQ(frame.y, (std::vector<uint8_t>{16, 91, 166, 235, 16, 235, 181, 142}));
    EXPECT_EQ(frame.u, (std::vector<uint8_t>{128, 240}));
    EXPECT_EQ(frame.v, (std::vector<uint8_t>{16, 143}));
}

// Pictures whose exposure is `light(i)` stops, each off by one of -1/3, 0
// or +1/3 stop, in a fixed random order.
std::vector<std::string> WriteFlickeringPictures(const CTempFolder& folder, int count,
                                                 double (*light)(int)) {
    std::mt19937 random(29);
    std::uniform_int_distribution<int> thirds(-1, 1);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
        paths.push_back(folder / name);
        WriteScenePicture(paths.back(), 320, 240, light(i) + thirds(random) / 3.0);
    }
    return paths;
}

struct CMeasured {
    CMovieReadBack plain;
    CMovieReadBack evened;
};

CMeasured MakeBoth(const CTempFolder& folder, const std::vector<std::string>& pictures) {
    CMeasured measured;
    for (bool deflicker : {false, true}) {
        CMovieRequest request;
        request.sources = pictures;
        request.output = folder / (deflicker ? "evened.mp4" : "plain.mp4");
        request.bDeflicker = deflicker;
        CRecordingProgress progress;
        CMovieOutcome outcome;
        std::string error;
        EXPECT_EQ(MakeMovie(request, progress, &outcome, &error), CMovieVerdict::kMade) << error;
        (deflicker ? measured.evened : measured.plain) = ReadMovieBack(request.output);
        EXPECT_EQ((deflicker ? measured.evened : measured.plain).Frames(), pictures.size());
    }
    return measured;
}

TEST(Deflicker, SteadyLightWithAThirdOfAStopOfJitterLosesThreeQuartersOfItsFlicker) {
    CTempFolder folder;
    const auto pictures = WriteFlickeringPictures(folder, 60, [](int) { return -1.0; });
    const CMeasured measured = MakeBoth(folder, pictures);
    const double before = MeanFrameToFrameChange(measured.plain.lumaMeans);
    const double after = MeanFrameToFrameChange(measured.evened.lumaMeans);
    std::printf(
        "steady light: mean frame-to-frame change of mean luma %.3f without, %.3f with "
        "--deflicker (ratio %.3f)\n",
        before, after, after / before);
    RecordProperty("flicker_ratio", std::to_string(after / before));
    EXPECT_GT(before, 3.0);  // the jitter is there to be removed
    EXPECT_LE(after, before / 4);
}

TEST(Deflicker, ASunsetKeepsItsOverallChange) {
    CTempFolder folder;
    // Three stops darker over the sequence, with the same jitter.
    const auto pictures = WriteFlickeringPictures(folder, 60, [](int i) { return -3.0 * i / 59; });
    const CMeasured measured = MakeBoth(folder, pictures);
    const double before = OverallChange(measured.plain.lumaMeans, 5);
    const double after = OverallChange(measured.evened.lumaMeans, 5);
    const double flickerBefore = MeanFrameToFrameChange(measured.plain.lumaMeans);
    const double flickerAfter = MeanFrameToFrameChange(measured.evened.lumaMeans);
    std::printf(
        "sunset: overall change of mean luma %.2f without, %.2f with --deflicker; "
        "frame-to-frame change %.3f without, %.3f with\n",
        before, after, flickerBefore, flickerAfter);
    ASSERT_LT(before, -40.0);  // a real darkening
    EXPECT_NEAR(after / before, 1.0, 0.1);
    EXPECT_LT(flickerAfter, flickerBefore / 2);
}

}  // namespace
