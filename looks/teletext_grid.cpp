#include "looks/teletext_grid.h"

#include <algorithm>
#include <cmath>

namespace fx {

namespace {

// Cells whose area holds at least one pixel centre along a side of `pixels`.
// Capped, so that an absurd frame size cannot overflow an int.
int cellsAlong(int pixels, double cell) {
    return pixels > 0 ? int(std::min(std::floor((pixels - 0.5) / cell) + 1, 1e9)) : 0;
}

}  // namespace

TeletextGrid teletextGrid(int width, int height, float columnsValue) {
    // Single precision like the shader. Pixel centres that fall on a cell's
    // edge can still go either way there: the shader's positions are interpolated.
    const float cols = kTeletextColumnsMin + (kTeletextColumnsMax - kTeletextColumnsMin) * columnsValue;
    const float cw = float(std::min(width, height)) / cols;
    TeletextGrid grid;
    grid.cellWidth = cw;
    grid.cellHeight = kTeletextCellAspect * cw;
    grid.columns = cellsAlong(width, grid.cellWidth);
    grid.rows = cellsAlong(height, grid.cellHeight);
    return grid;
}

void TeletextGrid::cellAt(int x, int row, int& column, int& cellRow, double& fracX, double& fracY) const {
    const float u = (float(x) + 0.5f) / float(cellWidth), v = (float(row) + 0.5f) / float(cellHeight);
    column = int(std::floor(u));
    cellRow = int(std::floor(v));
    fracX = u - float(column);
    fracY = v - float(cellRow);
}

void TeletextGrid::samplePixel(int column, int cellRow, int width, int height, int& x, int& row) const {
    const double left = column * cellWidth, top = cellRow * cellHeight;
    const double right = std::min(left + cellWidth, double(width)), bottom = std::min(top + cellHeight, double(height));
    x = std::clamp(int(std::floor((left + right) / 2)), 0, width - 1);
    row = std::clamp(int(std::floor((top + bottom) / 2)), 0, height - 1);
}

void TeletextGrid::sixelPixel(int column, int cellRow, int k, int width, int height, int& x, int& row) const {
    const double top = k / 2 == 0 ? 0.0 : kTeletextSixelRowEnds[k / 2 - 1];
    const double bottom = k / 2 == 2 ? 1.0 : kTeletextSixelRowEnds[k / 2];
    x = std::clamp(int(std::floor((column + 0.25 + 0.5 * (k % 2)) * cellWidth)), 0, width - 1);
    row = std::clamp(int(std::floor((cellRow + 0.5 * (top + bottom)) * cellHeight)), 0, height - 1);
}

int nearestTeletextTone(uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    float bestDistance = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const float dr = r / 255.f - kTeletextTones[i][0], dg = g / 255.f - kTeletextTones[i][1],
                    db = b / 255.f - kTeletextTones[i][2];
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace fx
