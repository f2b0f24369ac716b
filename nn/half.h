// binary16 -> float32 widening, bit-exact for every non-NaN value.
#pragma once
#include <cstdint>

namespace fx {

// NaNs become the quiet NaN 0x7FC00000 (with the input's sign); payloads are dropped.
float halfToFloat(uint16_t h);

}  // namespace fx
