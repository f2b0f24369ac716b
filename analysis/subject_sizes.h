// Image sizes of the subject stages, from the viewport size.
#pragma once
#include <cstdint>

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
inline void maskOutputSize(int32_t width, int32_t height, int32_t& outW, int32_t& outH) {
    if (height > width) {
        outW = width * 1280 / (height > 1 ? height : 1);
        if (outW > width) outW = width;
    } else {
        outW = width < 1280 ? width : 1280;
    }
    if (outW < 1) outW = 1;
    outH = height * outW / (width > 1 ? width : 1);
    if (outH < 1) outH = 1;
    // Over 1280 times as tall as wide, outW bottoms out at 1 and outH would be the full height.
    if (outH > 1280) outH = 1280;
}

}  // namespace fx
