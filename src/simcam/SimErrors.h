// Result numbers the simulated camera gives that the boundary's list of
// error numbers does not name (they lie in its parameter range, 96-127).
#pragma once

#include <cstdint>

namespace simcam {

constexpr uint32_t kInvalidPointer = 98;     // a record or output pointer is null
constexpr uint32_t kInvalidFnPointer = 101;  // a callback the call needs is missing

}  // namespace simcam
