#include "analysis/mask_bytes.h"

#include <cmath>
#include <cstddef>

namespace fx {

uint8_t maskByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}

void maskToBytes(const float* mask, int width, int height, uint8_t* out) {
    for (int r = 0; r < height; ++r) {
        const float* src = mask + static_cast<size_t>(r) * width;
        uint8_t* dst = out + static_cast<size_t>(height - 1 - r) * width;
        for (int x = 0; x < width; ++x) dst[x] = maskByte(src[x]);
    }
}

}  // namespace fx
