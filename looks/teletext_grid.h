// The teletext look's cell grid and its eight tones, in C++ for tools that
// read the look's output (ffgl-host's --stats). The shader draws the same grid.
#pragma once
#include <cstdint>

namespace fx {

// Cells are counted across the shorter side and start at the top-left
// corner; the right and bottom edges hold partial cells.
struct TeletextGrid {
    double cellWidth = 1.0, cellHeight = 1.0;  // pixels
    int columns = 0, rows = 0;                 // partial cells included

    // The cell under the centre of pixel (x, row from the top), and where in
    // that cell the centre lies (0..1 from the cell's top-left corner).
    void cellAt(int x, int row, int& column, int& cellRow, double& fracX, double& fracY) const;
    // The pixel whose colour stands for cell (column, cellRow): the middle of
    // the cell's part inside the frame, so a partial cell is read inside it
    // and a "Separated" gap is never hit.
    void samplePixel(int column, int cellRow, int width, int height, int& x, int& row) const;
};

// columnsValue: the "Columns" parameter, 0..1 (40 to 240 cells across the shorter side).
TeletextGrid teletextGrid(int width, int height, float columnsValue);

// The tones by colour index (red 1, green 2, blue 4), straight RGB 0..1.
constexpr float kTeletextTones[8][3] = {
    {0.012f, 0.008f, 0.024f}, {0.86f, 0.04f, 0.04f}, {0.05f, 0.84f, 0.10f},    {0.847f, 0.788f, 0.094f},
    {0.008f, 0.0f, 0.859f},   {0.86f, 0.06f, 0.84f}, {0.145f, 0.855f, 0.855f}, {0.92f, 0.92f, 0.92f},
};

// The index of the tone nearest to an RGB8 colour; scan stripes darken a
// tone by at most 22 %, which keeps it nearest to itself.
int nearestTeletextTone(uint8_t r, uint8_t g, uint8_t b);

}  // namespace fx
