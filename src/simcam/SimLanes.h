// Four pixels worked on at once: GCC and Clang vector types whose operators
// act lane by lane with the same IEEE single-precision arithmetic as scalar
// code (no fused multiply-add, no reordering), so a loop over lanes gives
// exactly the bytes a loop over pixels gives. The helpers below keep the
// exact meaning of their scalar namesakes, including which argument wins
// when a comparison is false.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace simcam::lanes {

constexpr int kLanes = 4;

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint32_t U4 __attribute__((vector_size(16)));
typedef double D2 __attribute__((vector_size(16)));
typedef uint64_t U2 __attribute__((vector_size(16)));

inline F4 Splat(float v) {
    return F4{v, v, v, v};
}

inline F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(float* p, F4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline void Store(int32_t* p, I4 v) {
    std::memcpy(p, &v, sizeof v);
}

// Lanes of `yes` where `mask` is set (all ones), else lanes of `no`.
inline F4 Select(I4 mask, F4 yes, F4 no) {
    return F4((mask & I4(yes)) | (~mask & I4(no)));
}
inline I4 Select(I4 mask, I4 yes, I4 no) {
    return (mask & yes) | (~mask & no);
}

inline bool Any(I4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(__m128(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// std::min, std::max and std::clamp lane by lane.
inline F4 Min(F4 a, F4 b) {
    return Select(b < a, b, a);
}
inline F4 Max(F4 a, F4 b) {
    return Select(a < b, b, a);
}
inline F4 Clamp(F4 v, float lo, float hi) {
    return Select(v < lo, Splat(lo), Select(hi < v, Splat(hi), v));
}

// std::abs: the sign bit cleared.
inline F4 Abs(F4 v) {
    return F4(U4(v) & 0x7FFFFFFFu);
}
inline D2 Abs(D2 v) {
    return D2(U2(v) & 0x7FFFFFFFFFFFFFFFu);
}

// Correctly rounded, as std::sqrt is.
inline F4 Sqrt(F4 v) {
#if defined(__SSE2__)
    return F4(_mm_sqrt_ps(__m128(v)));
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Truncation towards zero, as a conversion to int is; |v| < 2^31.
inline I4 ToInt(F4 v) {
    return __builtin_convertvector(v, I4);
}
inline F4 ToFloat(I4 v) {
    return __builtin_convertvector(v, F4);
}
inline F4 ToFloat(U4 v) {
    return __builtin_convertvector(v, F4);
}

// std::floor for |v| < 2^31: the truncated value is a whole float, one less
// where truncation rounded a negative value up; a zero keeps its sign.
inline F4 Floor(F4 v) {
    F4 truncated = ToFloat(ToInt(v));
    return Select(v == 0.0f, v, Select(v < truncated, truncated - 1.0f, truncated));
}

// The lanes widened to double and back, two at a time.
inline D2 LowToDouble(F4 v) {
    return D2{double(v[0]), double(v[1])};
}
inline D2 HighToDouble(F4 v) {
    return D2{double(v[2]), double(v[3])};
}
inline F4 ToFloat(D2 low, D2 high) {
    return F4{float(low[0]), float(low[1]), float(high[0]), float(high[1])};
}

}  // namespace simcam::lanes
