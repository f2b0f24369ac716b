// Per-frame change figures of a teletext render, for orbfx measure --stats:
// how many cells changed colour, how far the person mask's edge moved, and
// how much the picture changed since the previous frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "looks/teletext_grid.h"

namespace fx {

// A mask's values in the edge band lie within these, in either frame.
constexpr float kEdgeBandLow = 0.1f, kEdgeBandHigh = 0.9f;
// An edge-band pixel whose value changed by more than this has moved.
constexpr float kEdgeMoved = 0.25f;

// The tone index of every cell, row by row, sampled at TeletextGrid::samplePixel
// of a straight RGBA8 picture (top row first).
// With sextants, the tones of each cell's six sixels in turn (sixelPixel).
std::vector<uint8_t> cellTones(const std::vector<uint8_t>& rgba, int width, int height, const TeletextGrid& grid,
                               bool sextants = false);

// The share (0..1) of runs of `run` elements (a cell's tones) in which any
// element differs; 0 for empty or unequal lengths.
double changedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t run = 1);

struct EdgeBandChange {
    int64_t pixels = 0;  // in the band in either frame
    double moved = 0.0;  // share of those that moved; 0 when there are none
};
// Two masks of equal size, one byte (0..255) per pixel; an empty band when
// the sizes differ.
EdgeBandChange edgeBandChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

// Mean of |after - before| over the RGB channels of two RGBA8 pictures, 0..1.
double meanAbsoluteChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

// The mask's horizontal centre of mass, 0..1 of its width; negative when
// the mask is empty.
double maskCentroidX(const std::vector<uint8_t>& mask, int width, int height);

// The CSV rows: one per frame, compared with the frame before it (the first
// row has nothing to compare with and gives 0).
class FrameStats {
public:
    // sextants: cells are told by their six sixels' tones; a cell changes when any of them does.
    explicit FrameStats(const TeletextGrid& grid, bool sextants = false) : grid(grid), sextants(sextants) {}
    static const char* header();
    // picture: straight RGBA8, top row first; mask: one byte per pixel.
    std::string row(int frame, const std::vector<uint8_t>& picture, int width, int height, std::vector<uint8_t> mask,
                    int maskWidth, int maskHeight);
    // The cell tones of the last row's picture (cellTones).
    const std::vector<uint8_t>& lastTones() const { return tones; }

private:
    TeletextGrid grid;
    bool sextants;
    bool first = true;
    std::vector<uint8_t> tones, picture, mask;
};

}  // namespace fx
