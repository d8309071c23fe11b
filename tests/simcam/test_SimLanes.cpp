// The four-lane helpers the scene is drawn with give, lane by lane, the
// very bits their scalar namesakes give, on the values where shortcuts go
// wrong: signed zeros, NaN, halves, whole numbers, negatives just below a
// whole number, infinities and the largest finite value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "simcam/SimLanes.h"

using namespace simcam::lanes;

namespace {

// The inputs that both the four-lane and the eight-lane tests draw from. The list holds 23 values,
// a prime number, so the strided indexes used below (steps of 3 and 5, taken modulo the size)
// never give two lanes the same entry. The order matters as well, because the fillers in WithLane
// are picked by position.
const std::vector<float>& Values() {
    static const std::vector<float> values = [] {
        std::vector<float> v = {0.0f,
                                -0.0f,
                                0.5f,
                                -0.5f,
                                1.0f,
                                -1.0f,
                                2.5f,
                                -2.5f,
                                0.49999997f,
                                254.5f,
                                255.0f,
                                -1e-30f,
                                1e-30f,
                                std::nextafter(-3.0f, 0.0f),
                                std::nextafter(3.0f, 4.0f),
                                8388607.5f,
                                -8388609.0f,
                                3.0e9f,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
        return v;
    }();
    return values;
}

uint32_t Bits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every value in lane `lane`, the others filled with other values, so a
// helper that mixes lanes shows it.
F4 WithLane(float value, int lane) {
    const std::vector<float>& all = Values();
    F4 v;
    // The fillers are entries 3, 8, 13 and 18: -0.5, 0.49999997, the float just above -3, and the
    // largest finite value. They all differ, so a value taken from the wrong lane does not pass
    // for the right one.
    for (int i = 0; i < kLanes; ++i) v[i] = all[size_t(i * 5 + 3) % all.size()];
    v[lane] = value;
    return v;
}

// Runs a two-argument helper over every ordered pair of values in every lane, 23 x 23 x 4 = 2116
// comparisons. Both orders of a pair are needed because min and max are not symmetric for NaN and
// signed zeros. One-argument helpers go through here too, with lambdas that ignore the second
// argument.
template <typename Lanes, typename Scalar>
void ExpectSameBits(const char* name, Lanes lanes, Scalar scalar) {
    for (float a : Values())
        for (float b : Values())
            for (int lane = 0; lane < kLanes; ++lane) {
                F4 got = lanes(WithLane(a, lane), WithLane(b, lane));
                float want = scalar(a, b);
                // A NaN result only has to be a NaN; its sign and payload may differ. If the
                // scalar gives a number and the lane a NaN, the bit comparison in the other branch
                // fails.
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got[lane])) << name << "(" << a << ", " << b << ")";
                } else {
                    EXPECT_EQ(Bits(got[lane]), Bits(want))
                        << name << "(" << a << ", " << b << ") lane " << lane << ": " << got[lane]
                        << " for " << want;
                }
            }
}

// std::min and std::max return their first argument when neither compares less. So min(0.0, -0.0)
// is 0.0 but min(-0.0, 0.0) is -0.0, and a NaN is kept when it comes first and dropped when it
// comes second. Swapping the operands inside a helper would fail here.
TEST(SimLanes, MinMaxAndClampPickTheSameArgumentAsTheStandardOnes) {
    ExpectSameBits(
        "Min", [](F4 a, F4 b) { return Min(a, b); },
        [](float a, float b) { return std::min(a, b); });
    ExpectSameBits(
        "Max", [](F4 a, F4 b) { return Max(a, b); },
        [](float a, float b) { return std::max(a, b); });
    // Both signs of zero serve as the lower bound: std::clamp(-0.0, 0.0, 1.0) gives back -0.0,
    // since -0.0 is not less than 0.0.
    for (float lo : {0.0f, -0.0f, 0.004f})
        ExpectSameBits(
            "Clamp", [lo](F4 a, F4) { return Clamp(a, lo, 1.0f); },
            [lo](float a, float) { return std::clamp(a, lo, 1.0f); });
}

// The sign of zero tells here too: the absolute value of -0.0 is 0.0, while its square root stays
// -0.0.
TEST(SimLanes, AbsSqrtAndFloorAreTheStandardOnes) {
    ExpectSameBits(
        "Abs", [](F4 a, F4) { return Abs(a); }, [](float a, float) { return std::abs(a); });
    ExpectSameBits(
        "Sqrt", [](F4 a, F4) { return Sqrt(a); }, [](float a, float) { return std::sqrt(a); });
    // Floor holds for |v| < 2^31, where the scene uses it.
    for (float v : Values()) {
        // Written as a negated "less than" so that NaN, which fails every comparison, is skipped
        // together with 3e9, the largest float and the infinities.
        if (!(std::abs(v) < 2147483648.0f)) continue;
        for (int lane = 0; lane < kLanes; ++lane) {
            F4 lanes = WithLane(v, lane);
            // The fillers must be in range as well: lane 3 is filled with the largest finite float
            // unless it holds the tested value, so it becomes 0.
            for (int i = 0; i < kLanes; ++i)
                if (!(std::abs(lanes[i]) < 2147483648.0f)) lanes[i] = 0;
            // The inputs that trip a truncating floor are -1e-30 and -0.5, which must give -1, and
            // the float just above -3, which must give -3. For -0.0 the sign has to survive.
            EXPECT_EQ(Bits(Floor(lanes)[lane]), Bits(std::floor(v))) << "Floor(" << v << ")";
        }
    }
}

TEST(SimLanes, ConversionsRoundAsScalarConversionsDo) {
    // Words a float cannot hold exactly, above 2^24, and words with the top bit set, which a
    // signed conversion would turn negative. 16777217 is a tie and rounds to 16777216, and
    // 16777219 rounds to 16777220. 0x80000081 must become 0x80000100; halving it first and
    // dropping the low bit would give 0x80000000.
    const uint32_t words[] = {0u,          1u,          16777217u,   16777219u,  0x7FFFFFFFu,
                              0x80000000u, 0x80000081u, 0xFFFFFF7Fu, 0xFFFFFFFFu};
    for (uint32_t w : words) {
        U4 lanes = {w, 1u, w, 0x12345678u};
        EXPECT_EQ(Bits(ToFloat(lanes)[0]), Bits(float(w))) << w;
        EXPECT_EQ(Bits(ToFloat(lanes)[2]), Bits(float(w))) << w;
    }
    // Conversion to integer truncates towards zero: -2.5 gives -2 and 254.99998 gives 254, not
    // 255.
    for (float v : {0.0f, 0.99999994f, -0.99999994f, 2.5f, -2.5f, 254.99998f, 1e9f})
        EXPECT_EQ(ToInt(F4{0, v, 0, 0})[1], int32_t(v)) << v;
    // The low half is lanes 0 and 1, the high half lanes 2 and 3. Widening a float to double is
    // exact, so the checks below can use plain equality, except for the sign of zero, which needs
    // signbit.
    D2 low = LowToDouble(F4{1.1f, -0.0f, 3.3f, 4.4f}), high = HighToDouble(F4{1, 2, 3.3f, 4.4f});
    EXPECT_EQ(low[0], double(1.1f));
    EXPECT_TRUE(std::signbit(low[1]));
    EXPECT_EQ(high[0], double(3.3f));
    EXPECT_EQ(Bits(ToFloat(low, high)[0]), Bits(1.1f));
    EXPECT_EQ(Abs(D2{-2.5, -0.0})[0], 2.5);
    EXPECT_FALSE(std::signbit(Abs(D2{-2.5, -0.0})[1]));
}

// A mask lane is -1, all bits set, to take the first choice and 0 to take the second. Any is tried
// with each lane set alone, so a version that overlooks one lane fails.
TEST(SimLanes, SelectAndAnyFollowTheMaskLaneByLane) {
    F4 yes = {1, 2, 3, 4}, no = {5, 6, 7, 8};
    F4 picked = Select(I4{-1, 0, 0, -1}, yes, no);
    EXPECT_EQ(picked[0], 1);
    EXPECT_EQ(picked[1], 6);
    EXPECT_EQ(picked[2], 7);
    EXPECT_EQ(picked[3], 4);
    EXPECT_FALSE(Any(I4{0, 0, 0, 0}));
    for (int lane = 0; lane < kLanes; ++lane) {
        I4 one{};
        one[lane] = -1;
        EXPECT_TRUE(Any(one)) << lane;
    }
}

#if SIMCAM_EIGHT_LANES
// Eight lanes give, lane by lane, what four give on each half (the
// four-lane helpers are checked against the scalar ones above), and the
// halves are kept apart and in order.
TEST(SimLanes, EightLanesGiveWhatFourGiveOnEachHalf) {
    const std::vector<float>& all = Values();
    for (size_t first = 0; first < all.size(); ++first) {
        F4 lowA, highA, lowB, highB;
        // The four groups start at different places and step differently. From first = 0, lowA
        // takes entries 0 to 3, highA 7 to 10, lowB 1, 4, 7, 10 and highB 2, 7, 12, 17. As first
        // runs through the list, every value visits every lane.
        for (int i = 0; i < kLanes; ++i) {
            lowA[i] = all[(first + size_t(i)) % all.size()];
            highA[i] = all[(first + size_t(i) + 7) % all.size()];
            lowB[i] = all[(first + size_t(i) * 3 + 1) % all.size()];
            highB[i] = all[(first + size_t(i) * 5 + 2) % all.size()];
        }
        const F8 a = Join(lowA, highA), b = Join(lowB, highB);
        auto expectHalves = [&](const char* name, F8 got, F4 wantLow, F4 wantHigh) {
            for (int i = 0; i < kLanes; ++i) {
                EXPECT_TRUE(Bits(got[i]) == Bits(wantLow[i]) ||
                            (std::isnan(got[i]) && std::isnan(wantLow[i])))
                    << name << " lane " << i << " from " << first;
                EXPECT_TRUE(Bits(got[i + kLanes]) == Bits(wantHigh[i]) ||
                            (std::isnan(got[i + kLanes]) && std::isnan(wantHigh[i])))
                    << name << " lane " << i + kLanes << " from " << first;
            }
        };
        expectHalves("Min", Min(a, b), Min(lowA, lowB), Min(highA, highB));
        expectHalves("Max", Max(a, b), Max(lowA, lowB), Max(highA, highB));
        expectHalves("Clamp", Clamp(a, 0.004f, 1.0f), Clamp(lowA, 0.004f, 1.0f),
                     Clamp(highA, 0.004f, 1.0f));
        expectHalves("Abs", Abs(a), Abs(lowA), Abs(highA));
        expectHalves("Sqrt", Sqrt(a), Sqrt(lowA), Sqrt(highA));
        // Compares the masks along with the selection. A lane with a NaN on either side compares
        // false and takes b.
        expectHalves("Select", Select(a < b, a, b), Select(lowA < lowB, lowA, lowB),
                     Select(highA < highB, highA, highB));
        expectHalves("to double and back", ToFloat(LowToDouble(a), HighToDouble(a)), lowA, highA);
        // Floor and ToInt are compared only below 2^31 in magnitude; larger values and NaN are
        // replaced by 0.5 in the eight lanes first, and the halves are then cut from that same
        // result.
        const F8 small = Select(Abs(a) < 2147483648.0f, a, Splat<F8>(0.5f));
        const F4 smallLow = LowHalf(small), smallHigh = HighHalf(small);
        expectHalves("Floor", Floor(small), Floor(smallLow), Floor(smallHigh));
        // The integers go back through ToFloat because expectHalves takes float lanes.
        expectHalves("ToInt", ToFloat(ToInt(small)), ToFloat(ToInt(smallLow)),
                     ToFloat(ToInt(smallHigh)));
    }
    for (int lane = 0; lane < kMostLanes; ++lane) {
        I8 one{};
        one[lane] = -1;
        EXPECT_TRUE(Any(one)) << lane;
    }
    EXPECT_FALSE(Any(I8{}));
    // The rounding cases again, spread over both halves, with top-bit words on each side.
    const U8 words = {0u, 1u, 16777217u, 0x80000081u, 0xFFFFFF7Fu, 0xFFFFFFFFu, 7u, 0x7FFFFFFFu};
    for (int lane = 0; lane < kMostLanes; ++lane)
        EXPECT_EQ(Bits(ToFloat(words)[lane]), Bits(float(words[lane]))) << lane;
}
#endif

}  // namespace
