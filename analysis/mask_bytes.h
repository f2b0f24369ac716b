// The worker's float mask as the bytes GL uploads.
#pragma once
#include <cstdint>

namespace fx {

// 0 for anything not above 0 (NaN included), 255 from 1 up, else rounded half away from zero.
uint8_t maskByte(float v);

// mask is top row first; out (width * height bytes) is bottom row first.
void maskToBytes(const float* mask, int width, int height, uint8_t* out);

}  // namespace fx
