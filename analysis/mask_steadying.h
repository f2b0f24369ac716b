// Temporal steadying of the person mask: uncertain pixels move slowly,
// certain ones take the new value at once.
#pragma once
#include <vector>

namespace fx {

struct PreviousMask {
    std::vector<float> values;
    int width = 0;
    int height = 0;
};

// Blends mask (width x height) with the previous one when the sizes match, then
// remembers the result as the previous mask.
void steadyMask(float* mask, int width, int height, PreviousMask& previous);

}  // namespace fx
