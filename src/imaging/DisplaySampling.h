// Which source pixels (or rows) make up the display image along one axis.
#pragma once

#include <cstdint>
#include <vector>

// The source indices shown along an axis of `source` pixels on a display axis
// of `target` pixels. A longer axis is reduced by nearest-pixel stepping with
// an error term: each step moves one pixel on, plus one more every time the
// accumulated excess (source - target per step) turns positive. For sources up
// to twice the target that is exactly one skip at most per step; longer axes
// skip as often as needed, so the samples always spread over the whole axis and
// the last one never passes source - 1. An axis no longer than the target is
// shown whole: 0 .. source - 1.
std::vector<uint32_t> SampleIndices(uint32_t source, uint32_t target);
