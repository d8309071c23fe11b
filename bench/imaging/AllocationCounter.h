// Counts heap bytes in use while switched on, and their peak, by standing in
// for the C allocator's entry points (glibc's own functions do the work).
#pragma once

#include <cstdint>

namespace allocation {

// Starts counting from zero.
void Start();
// Stops counting; returns the peak of bytes in use above the start.
int64_t Stop();

}  // namespace allocation
