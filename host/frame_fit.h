// Where a picture lands in a frame of another size: its shape kept (scaled to
// fit inside, centred, the rest transparent) or stretched to fill.
#pragma once
#include <cstdint>
#include <vector>

namespace fx {

struct FrameFit {
    int frameWidth = 0, frameHeight = 0;  // the whole output
    int x = 0, y = 0;                     // the picture's place, from the top left
    int width = 0, height = 0;            // the picture's size in the output
};

FrameFit fitInFrame(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight, bool stretch);

// The frame: rgba (fit.width x fit.height, top row first) at its place, every
// other pixel transparent black.
std::vector<uint8_t> placeInFrame(const FrameFit& fit, const std::vector<uint8_t>& rgba);

}  // namespace fx
