// Reading and writing picture files (PNG, JPEG, ... in; PNG out) through stb.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// Decodes any picture file stb understands into tightly packed RGBA8, top row first.
bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

// Writes tightly packed 8-bit pixels (1, 3 or 4 channels), top row first, as PNG.
bool writePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

}  // namespace fx
