// Fills a network's NHWC float input from an RGBA8 picture read back from GL.
#pragma once
#include <cstdint>

namespace fx {

// The picture is bottom row first, the tensor top row first, so rows are flipped.
// Each of R, G, B becomes byte * scale + offset. Returns how many pixels have an
// alpha byte below 128.
int fillNetworkInput(const uint8_t* rgba, int width, int height, float scale, float offset, float* input);

}  // namespace fx
