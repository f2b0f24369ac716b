#include "analysis/picture_squeeze.h"

#include <algorithm>
#include <cmath>

namespace fx {

namespace {

struct Premultiplied {
    std::vector<float> texels;  // RGBA, texture rows: row 0 is the bottom of the picture
    int width, height;

    const float* at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &texels[(static_cast<size_t>(y) * width + x) * 4];
    }

    // GL_LINEAR with clamp-to-edge at texture coordinate (u, v).
    void sample(float u, float v, float (&out)[4]) const {
        const float x = u * width - 0.5f;
        const float y = v * height - 0.5f;
        const float fx0 = std::floor(x), fy0 = std::floor(y);
        const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
        const float ax = x - fx0, ay = y - fy0;
        const float *a = at(x0, y0), *b = at(x0 + 1, y0), *c = at(x0, y0 + 1), *d = at(x0 + 1, y0 + 1);
        for (int k = 0; k < 4; ++k) {
            const float bottom = a[k] + (b[k] - a[k]) * ax;
            const float top = c[k] + (d[k] - c[k]) * ax;
            out[k] = bottom + (top - bottom) * ay;
        }
    }
};

uint8_t unorm8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

std::vector<uint8_t> squeezePicture(const uint8_t* rgba, int width, int height, int outW, int outH) {
    return squeezeRegion(rgba, width, height, {0.f, 0.f, 1.f, 1.f}, outW, outH);
}

std::vector<uint8_t> squeezeRegion(const uint8_t* rgba, int width, int height, const float (&roi)[4], int outW,
                                   int outH) {
    Premultiplied tex{std::vector<float>(static_cast<size_t>(width) * height * 4), width, height};
    for (int ty = 0; ty < height; ++ty) {
        const uint8_t* src = rgba + static_cast<size_t>(height - 1 - ty) * width * 4;
        float* dst = &tex.texels[static_cast<size_t>(ty) * width * 4];
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            const float a = src[3] / 255.f;
            dst[0] = src[0] / 255.f * a;
            dst[1] = src[1] / 255.f * a;
            dst[2] = src[2] / 255.f * a;
            dst[3] = a;
        }
    }

    std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
    // The output pixel's centre and footprint in frame uv, as the shader has them.
    const float stepX = roi[2] / outW, stepY = roi[3] / outH;
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            const float px = roi[0] + (ox + 0.5f) * (1.f / outW) * roi[2];
            const float py = roi[1] + (oy + 0.5f) * (1.f / outH) * roi[3];
            float acc[4] = {0.f, 0.f, 0.f, 0.f};
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const float qx = std::clamp(px + (i - 1.5f) * 0.25f * stepX, 0.f, 1.f);
                    const float qy = std::clamp(py + (j - 1.5f) * 0.25f * stepY, 0.f, 1.f);
                    float s[4];
                    tex.sample(qx, qy, s);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            }
            for (float& v : acc) v /= 16.f;
            uint8_t* o = &out[(static_cast<size_t>(oy) * outW + ox) * 4];
            for (int k = 0; k < 3; ++k) o[k] = acc[3] > 0.002f ? unorm8(acc[k] / acc[3]) : 0;
            o[3] = unorm8(acc[3]);
        }
    }
    return out;
}

}  // namespace fx
