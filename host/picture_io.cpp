#include "host/picture_io.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "host/media_path.h"

#include <cstdio>
#include <cstring>

namespace fx {

namespace {

// The format a file's first bytes announce, so that a damaged file of a known
// format is told apart from one that is no picture at all.
const char* announcedFormat(const std::string& path) {
    unsigned char head[8] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "JPEG";
    if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) return "GIF";
    return nullptr;
}

}  // namespace

bool readPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    error = inputProblem(path);
    if (!error.empty()) return false;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* format = announcedFormat(path);
        const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
        if (format)
            error = path + ": damaged or truncated " + format + (reason.empty() ? "" : " (" + reason + ")");
        else if (!stbi_info(path.c_str(), &width, &height, &channels))
            error = path + ": not a picture (reads PNG, JPEG, BMP, GIF, TGA, PSD, HDR, PIC, PNM)";
        else
            error = path + ": damaged or truncated picture" + (reason.empty() ? "" : " (" + reason + ")");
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
