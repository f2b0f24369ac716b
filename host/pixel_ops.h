// Pixel conversions between picture files (straight alpha, top row first) and
// what FFGL hosts hand plugins (premultiplied, bottom row first).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fx {

// RGBA8 in place; channels rounded to nearest.
void premultiply(std::vector<uint8_t>& rgba);
void unpremultiply(std::vector<uint8_t>& rgba);
// Reverses the row order of tightly packed rows of rowBytes each.
void flipRows(std::vector<uint8_t>& pixels, size_t rowBytes);
// Nearest-neighbour resize of RGBA8 from w x h to outW x outH.
std::vector<uint8_t> stretchPicture(const std::vector<uint8_t>& rgba, int w, int h, int outW, int outH);

}  // namespace fx
