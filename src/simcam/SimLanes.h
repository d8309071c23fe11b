// Four (or eight) pixels worked on at once: GCC and Clang vector types whose
// operators act lane by lane with the same IEEE single-precision arithmetic
// as scalar code (no fused multiply-add, no reordering), so a loop over lanes
// gives exactly the bytes a loop over pixels gives. The helpers below keep
// the exact meaning of their scalar namesakes, including which argument wins
// when a comparison is false; each works on vectors of either width.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Eight lanes are drawn with AVX2 where the compiler can build a function for
// it while the rest of the program assumes less; a 256-bit vector passed to
// such helpers then has the same meaning, only its ABI differs from an AVX
// build (they are all inlined into the function that uses them).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SIMCAM_EIGHT_LANES 1
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define SIMCAM_EIGHT_LANES 0
#endif

// Every helper is inlined where it is used, so a function built for wider
// vectors never calls one built for the baseline, which passes them
// differently; a helper that cannot be inlined is a compile error.
#define SIMCAM_LANES_INLINE [[gnu::always_inline]] inline

namespace simcam::lanes {

constexpr int kLanes = 4;

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint32_t U4 __attribute__((vector_size(16)));
typedef double D2 __attribute__((vector_size(16)));
typedef uint64_t U2 __attribute__((vector_size(16)));

#if SIMCAM_EIGHT_LANES
constexpr int kMostLanes = 8;
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef double D4 __attribute__((vector_size(32)));
#else
constexpr int kMostLanes = kLanes;
#endif

// The number of lanes of a vector of 32-bit values.
template <typename V>
constexpr int kLanesOf = int(sizeof(V) / sizeof(float));

// `v` in every lane, written as one list so it becomes one broadcast.
template <typename V, size_t... kLane>
SIMCAM_LANES_INLINE V Splat(float v, std::index_sequence<kLane...>) {
    return V{((void)kLane, v)...};
}
template <typename V = F4>
SIMCAM_LANES_INLINE V Splat(float v) {
    return Splat<V>(v, std::make_index_sequence<kLanesOf<V>>());
}

template <typename V = F4>
SIMCAM_LANES_INLINE V Load(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T, typename V>
SIMCAM_LANES_INLINE void Store(T* p, V v) {
    static_assert(sizeof v == kLanesOf<V> * sizeof(T));
    std::memcpy(p, &v, sizeof v);
}

// Lanes of `yes` where `mask` is set (all ones), else lanes of `no`.
template <typename Mask, typename V>
SIMCAM_LANES_INLINE V Select(Mask mask, V yes, V no) {
    return V((mask & Mask(yes)) | (~mask & Mask(no)));
}

SIMCAM_LANES_INLINE bool Any(I4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(__m128(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// std::min, std::max and std::clamp lane by lane.
template <typename V>
SIMCAM_LANES_INLINE V Min(V a, V b) {
    return Select(b < a, b, a);
}
template <typename V>
SIMCAM_LANES_INLINE V Max(V a, V b) {
    return Select(a < b, b, a);
}
template <typename V>
SIMCAM_LANES_INLINE V Clamp(V v, float lo, float hi) {
    return Select(v < lo, Splat<V>(lo), Select(hi < v, Splat<V>(hi), v));
}

// std::abs: the sign bit cleared (-0 is the sign bit alone), for float and
// double lanes.
template <typename V>
SIMCAM_LANES_INLINE V Abs(V v) {
    using Bits = decltype(v < v);  // integers as wide as the lanes
    return V(Bits(v) & ~Bits(-V{}));
}

// Correctly rounded, as std::sqrt is.
SIMCAM_LANES_INLINE F4 Sqrt(F4 v) {
#if defined(__SSE2__)
    return F4(_mm_sqrt_ps(__m128(v)));
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Truncation towards zero, as a conversion to int is; |v| < 2^31.
template <typename V>
SIMCAM_LANES_INLINE auto ToInt(V v) {
    return __builtin_convertvector(v, decltype(v < v));
}
SIMCAM_LANES_INLINE F4 ToFloat(I4 v) {
    return __builtin_convertvector(v, F4);
}
SIMCAM_LANES_INLINE F4 ToFloat(U4 v) {
    return __builtin_convertvector(v, F4);
}
#if SIMCAM_EIGHT_LANES
SIMCAM_LANES_INLINE F8 ToFloat(I8 v) {
    return __builtin_convertvector(v, F8);
}
SIMCAM_LANES_INLINE F8 ToFloat(U8 v) {
    return __builtin_convertvector(v, F8);
}
#endif

// std::floor for |v| < 2^31: the truncated value is a whole float, one less
// where truncation rounded a negative value up; a zero keeps its sign.
template <typename V>
SIMCAM_LANES_INLINE V Floor(V v) {
    V truncated = ToFloat(ToInt(v));
    return Select(v == 0.0f, v, Select(v < truncated, truncated - 1.0f, truncated));
}

// The lanes widened to double and back, half of them at a time.
SIMCAM_LANES_INLINE D2 LowToDouble(F4 v) {
    return D2{double(v[0]), double(v[1])};
}
SIMCAM_LANES_INLINE D2 HighToDouble(F4 v) {
    return D2{double(v[2]), double(v[3])};
}
SIMCAM_LANES_INLINE F4 ToFloat(D2 low, D2 high) {
    return F4{float(low[0]), float(low[1]), float(high[0]), float(high[1])};
}

#if SIMCAM_EIGHT_LANES
// Eight lanes as two halves of four where only the halves have an
// instruction of their own.
SIMCAM_LANES_INLINE F4 LowHalf(F8 v) {
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}
SIMCAM_LANES_INLINE F4 HighHalf(F8 v) {
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}
SIMCAM_LANES_INLINE F8 Join(F4 low, F4 high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

SIMCAM_LANES_INLINE bool Any(I8 mask) {
    return Any(I4(LowHalf(F8(mask))) | I4(HighHalf(F8(mask))));
}
SIMCAM_LANES_INLINE F8 Sqrt(F8 v) {
    return Join(Sqrt(LowHalf(v)), Sqrt(HighHalf(v)));
}
SIMCAM_LANES_INLINE D4 LowToDouble(F8 v) {
    return __builtin_convertvector(LowHalf(v), D4);
}
SIMCAM_LANES_INLINE D4 HighToDouble(F8 v) {
    return __builtin_convertvector(HighHalf(v), D4);
}
SIMCAM_LANES_INLINE F8 ToFloat(D4 low, D4 high) {
    return Join(__builtin_convertvector(low, F4), __builtin_convertvector(high, F4));
}
#endif

// The lanes' red, green and blue (each 0..255) stored as bytes, pixel after
// pixel.
SIMCAM_LANES_INLINE void StoreRgb(uint8_t* out, I4 r, I4 g, I4 b) {
    for (int i = 0; i < kLanes; ++i) {
        out[i * 3] = uint8_t(r[i]);
        out[i * 3 + 1] = uint8_t(g[i]);
        out[i * 3 + 2] = uint8_t(b[i]);
    }
}
#if SIMCAM_EIGHT_LANES
// With AVX2 (on x86-64, little-endian): each lane's three bytes in one word,
// the words' fourth bytes left out by one shuffle, the 24 bytes stored as 16
// and 8.
SIMCAM_LANES_INLINE void StoreRgb(uint8_t* out, I8 r, I8 g, I8 b) {
    typedef uint8_t B16 __attribute__((vector_size(16)));
    typedef uint8_t B32 __attribute__((vector_size(32)));
    typedef uint64_t Q4 __attribute__((vector_size(32)));
    B32 bytes = B32(r | (g << 8) | (b << 16));
    B32 packed =
        __builtin_shufflevector(bytes, bytes, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18,
                                20, 21, 22, 24, 25, 26, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0);
    const B16 first = __builtin_shufflevector(packed, packed, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                              12, 13, 14, 15);
    const uint64_t last = Q4(packed)[2];
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + sizeof first, &last, sizeof last);
}
#endif

}  // namespace simcam::lanes
