#include "host/frame_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fx {

FrameFit fitInFrame(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight, bool stretch) {
    FrameFit fit;
    fit.frameWidth = fit.width = frameWidth;
    fit.frameHeight = fit.height = frameHeight;
    if (stretch || pictureWidth <= 0 || pictureHeight <= 0) return fit;
    // The side that fills the frame keeps its exact length; the other is rounded.
    if (int64_t(pictureWidth) * frameHeight > int64_t(pictureHeight) * frameWidth)
        fit.height = std::max(1, int(std::lround(double(pictureHeight) * frameWidth / pictureWidth)));
    else
        fit.width = std::max(1, int(std::lround(double(pictureWidth) * frameHeight / pictureHeight)));
    fit.x = (frameWidth - fit.width) / 2;
    fit.y = (frameHeight - fit.height) / 2;
    return fit;
}

std::vector<uint8_t> placeInFrame(const FrameFit& fit, const std::vector<uint8_t>& rgba) {
    if (fit.width == fit.frameWidth && fit.height == fit.frameHeight) return rgba;
    std::vector<uint8_t> frame(size_t(fit.frameWidth) * fit.frameHeight * 4, 0);
    const size_t rowBytes = size_t(fit.width) * 4;
    for (int row = 0; row < fit.height; ++row)
        std::memcpy(&frame[(size_t(fit.y + row) * fit.frameWidth + fit.x) * 4], &rgba[row * rowBytes], rowBytes);
    return frame;
}

}  // namespace fx
