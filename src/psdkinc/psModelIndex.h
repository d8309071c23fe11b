// The camera models the program tells apart, numbered as the camera link's
// model index: 1 "PowerShot G1", 2 "PowerShot G2", 3 "PowerShot Pro90 IS",
// 0 any other model.
#pragma once

#include <strings.h>

#include <cstddef>
#include <iterator>

namespace psModelIndex {

enum : int { kOther = 0, kG1 = 1, kG2 = 2, kPro90IS = 3 };

// The G1 and G2 share a lens (zoom steps, focal lengths), a Macro setting
// and their Tv/Av limits.
constexpr bool IsG1OrG2(int model) {
    return model == kG1 || model == kG2;
}

// The index of a model name as the camera reports it, compared without
// regard to case ("PowerShot Pro90" without " IS" is another model).
inline int Of(const char* name) {
    static const char* const kNames[] = {"PowerShot G1", "PowerShot G2", "PowerShot Pro90 IS"};
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (strcasecmp(name, kNames[i]) == 0) return static_cast<int>(i) + 1;
    return kOther;
}

}  // namespace psModelIndex
