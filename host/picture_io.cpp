#include "host/picture_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fx {

namespace {

// Why a path cannot be a picture before decoding it; empty when it may be one.
std::string fileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (status.type() == fs::file_type::not_found) return path + ": no such file";
    if (ec) return path + ": " + ec.message();
    if (status.type() == fs::file_type::directory) return path + ": is a directory, not a picture file";
    if (status.type() != fs::file_type::regular) return path + ": not a regular file";
    if (fs::file_size(fs::u8path(path), ec) == 0) return path + ": empty file";
    return {};
}

}  // namespace

bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    error = fileProblem(path);
    if (!error.empty()) return false;
    int channels = 0;
    if (!stbi_info(path.c_str(), &width, &height, &channels)) {
        error = path + ": not a picture (reads PNG, JPEG, BMP, GIF, TGA, PSD, HDR, PIC, PNM)";
        return false;
    }
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = path + ": damaged or truncated picture (" + stbi_failure_reason() + ")";
        return false;
    }
    rgba.assign(data, data + size_t(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    std::string error;
    return readPicture(path, width, height, rgba, error);
}

bool writePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    return stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels) != 0;
}

bool writeJpeg(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    return stbi_write_jpg(path.c_str(), width, height, channels, pixels, 95) != 0;
}

}  // namespace fx
