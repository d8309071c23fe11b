#include "shooting/WheelSliderPosition.h"

#include <algorithm>

namespace {
constexpr int kWheelDeltaPerNotch = 120;
}

int WheelSliderPosition(int position, int delta, int min, int max) {
    // Integer division truncates toward zero: a part notch does nothing.
    const long long steps = delta / kWheelDeltaPerNotch;
    const long long moved = static_cast<long long>(position) - steps;
    if (max < min) return min;
    return static_cast<int>(std::clamp<long long>(moved, min, max));
}
