// Reads a texture that a plugin made on the shared context, as the host sees
// it. Needs the GL context current; leaves the default state behind.
#pragma once
#include <cstdint>
#include <vector>

namespace fx {

// The red channel of level 0 of 2-D texture `texture`, one byte per texel,
// bottom row first. False (and nothing read) for a name that is no texture.
bool readRedTexture(uint32_t texture, std::vector<uint8_t>& bytes, int& width, int& height);

}  // namespace fx
