#include "analysis/mask_steadying.h"

#include <cmath>

namespace fx {

void steadyMask(float* mask, int width, int height, PreviousMask& previous) {
    const size_t n = static_cast<size_t>(width) * height;
    if (previous.width == width && previous.height == height && previous.values.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            const float v = mask[i];
            const float p = previous.values[i];
            const float a = std::fabs(2.f * v - 1.f) * 0.65f + 0.35f;
            mask[i] = p + (v - p) * a;
        }
    }
    previous.values.assign(mask, mask + n);
    previous.width = width;
    previous.height = height;
}

}  // namespace fx
