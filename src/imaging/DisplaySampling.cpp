/*
 * Picks which source indices stand for an axis on the display, by integer error steps rather than
 * division.
 */
#include "imaging/DisplaySampling.h"

std::vector<uint32_t> SampleIndices(uint32_t source, uint32_t target) {
    std::vector<uint32_t> indices;
    if (source <= target) {
        indices.resize(source);
        for (uint32_t i = 0; i < source; ++i) indices[i] = i;
        return indices;
    }
    indices.resize(target);
    const int64_t excess = static_cast<int64_t>(source) - target;
    int64_t error = 0;
    uint32_t position = 0;
    for (uint32_t i = 0; i < target; ++i) {
        indices[i] = position;
        ++position;
        error += excess;
        // Reducing 5 to 2, excess 3 forces two extra moves after index 0, so the samples are 0 and
        // 3.
        while (error > 0) {
            ++position;
            error -= target;
        }
    }
    return indices;
}
