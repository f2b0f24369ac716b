#include "nn/half.h"

#include <cmath>
#include <cstring>

namespace fx {

float halfToFloat(uint16_t h) {
    const bool negative = (h & 0x8000u) != 0;
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    float magnitude;
    if (exponent == 0) {
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent == 31) {
        if (mantissa != 0) {
            const uint32_t quietNan = 0x7FC00000u | (negative ? 0x80000000u : 0u);
            float nan;
            std::memcpy(&nan, &quietNan, sizeof nan);
            return nan;
        }
        magnitude = INFINITY;
    } else {
        magnitude = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace fx
