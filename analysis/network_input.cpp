#include "analysis/network_input.h"

#include <cstddef>

namespace fx {

int fillNetworkInput(const uint8_t* rgba, int width, int height, float scale, float offset, float* input) {
    int alphaCount = 0;
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = rgba + static_cast<size_t>(height - 1 - r) * width * 4;
        float* dst = input + static_cast<size_t>(r) * width * 3;
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0] * scale + offset;
            dst[1] = src[1] * scale + offset;
            dst[2] = src[2] * scale + offset;
            if (src[3] < 128) ++alphaCount;
        }
    }
    return alphaCount;
}

}  // namespace fx
