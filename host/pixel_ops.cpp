#include "host/pixel_ops.h"

#include <algorithm>

namespace fx {

void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
    }
}

void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0) continue;
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

void flipRows(std::vector<uint8_t>& pixels, size_t rowBytes) {
    if (rowBytes == 0) return;
    const size_t rows = pixels.size() / rowBytes;
    for (size_t top = 0, bottom = rows ? rows - 1 : 0; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                         pixels.begin() + bottom * rowBytes);
}

std::vector<uint8_t> stretchPicture(const std::vector<uint8_t>& rgba, int w, int h, int outW, int outH) {
    std::vector<uint8_t> out(size_t(outW) * outH * 4);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            std::copy_n(&rgba[(size_t(y * h / outH) * w + x * w / outW) * 4], 4, &out[(size_t(y) * outW + x) * 4]);
    return out;
}

}  // namespace fx
