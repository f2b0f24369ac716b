// Image sizes of the subject stages, from the viewport size.
#pragma once
#include <cstdint>

#include "render/effect.h"

namespace fx {

constexpr int32_t kNetworkWidth = 256;
constexpr int32_t kLandscapeNetworkHeight = 144;
constexpr int32_t kSquareNetworkHeight = 256;

// The network-size copy: 256 x 144 for frames at least 1.3 times as wide as tall, else 256 x 256.
inline int32_t networkHeightFor(int32_t width, int32_t height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 1 ? height : 1);
    return aspect >= 1.3f ? kLandscapeNetworkHeight : kSquareNetworkHeight;
}

// The refined mask: at most 1280 on the long side, never enlarged, same aspect.
// 64-bit products: a side of 1.7 million would overflow 32 bits.
inline void maskOutputSize(int32_t width, int32_t height, int32_t& outW, int32_t& outH) {
    const int64_t w = width, h = height;
    int64_t ow;
    if (h > w) {
        ow = w * 1280 / (h > 1 ? h : 1);
        if (ow > w) ow = w;
    } else {
        ow = w < 1280 ? w : 1280;
    }
    if (ow < 1) ow = 1;
    int64_t oh = h * ow / (w > 1 ? w : 1);
    if (oh < 1) oh = 1;
    // Over 1280 times as tall as wide, outW bottoms out at 1 and outH would be the full height.
    if (oh > 1280) oh = 1280;
    outW = static_cast<int32_t>(ow);
    outH = static_cast<int32_t>(oh);
}

// The mask target: the whole-frame mask, or the look's grid of points where
// that has fewer texels (a grid only pays while it is the smaller).
struct MaskLayout {
    int32_t fullWidth = 1, fullHeight = 1;  // the whole-frame mask
    int32_t width = 1, height = 1;          // the target
    bool onGrid = false;
};

inline MaskLayout maskLayout(int32_t width, int32_t height, const MaskGrid& grid) {
    MaskLayout m;
    maskOutputSize(width, height, m.fullWidth, m.fullHeight);
    m.onGrid =
        grid.width > 0 && grid.height > 0 && int64_t(grid.width) * grid.height < int64_t(m.fullWidth) * m.fullHeight;
    m.width = m.onGrid ? grid.width : m.fullWidth;
    m.height = m.onGrid ? grid.height : m.fullHeight;
    return m;
}

}  // namespace fx
