// Reading and writing picture files through stb: PNG, JPEG, BMP, GIF, TGA,
// PSD, HDR, PIC and PNM in; PNG and JPEG out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// Decodes a picture file into tightly packed RGBA8, top row first. On failure
// error says why: missing, not a regular file, empty, not a picture, or
// damaged (a truncated file among them).
bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

// Writes tightly packed 8-bit pixels (1, 3 or 4 channels), top row first, as PNG.
bool writePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
// The same as JPEG at quality 95; alpha is dropped.
bool writeJpeg(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

}  // namespace fx
