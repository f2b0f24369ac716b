// The teletext look's cell grid and its eight tones, in C++ for tools that
// read the look's output (orbfx measure). The shader draws the same grid.
#pragma once
#include <cstdint>

#include "looks/teletext_shared.h"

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
    // With "Sextants": the pixel at the centre of sixel k (column k % 2, row
    // k / 2 from the top) of cell (column, cellRow), kept inside the frame.
    void sixelPixel(int column, int cellRow, int k, int width, int height, int& x, int& row) const;
};

// columnsValue: the "Columns" parameter, 0..1 (40 to 240 cells across the shorter side).
TeletextGrid teletextGrid(int width, int height, float columnsValue);

// The index of the tone nearest to an RGB8 colour; scan stripes darken a
// tone by at most 22 %, which keeps it nearest to itself.
int nearestTeletextTone(uint8_t r, uint8_t g, uint8_t b);

}  // namespace fx
