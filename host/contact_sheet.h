// A contact sheet of parameter values: every combination of the varied
// parameters, the first across and the others down, each cell labelled with
// its values. Pure layout and drawing; the sheet command renders the cells.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// "NAME=V1,V2,..." from --vary: one parameter and the values it takes.
struct SheetAxis {
    std::string name;
    std::vector<std::string> values;
};
bool parseVary(const std::string& text, SheetAxis& axis, std::string& error);

// The cells in reading order: each cell's "NAME=VALUE" assignments, one per
// axis. The first axis runs across, so the sheet has its count of columns.
std::vector<std::vector<std::string>> sheetCells(const std::vector<SheetAxis>& axes);

class SheetCanvas {
public:
    // columns x rows cells of cellWidth x cellHeight with room for
    // labelLines lines of label under each.
    SheetCanvas(int columns, int rows, int cellWidth, int cellHeight, int labelLines);
    // Straight RGBA8, top row first, cellWidth x cellHeight.
    void place(int cell, const std::vector<uint8_t>& rgba);
    // Two pixels a dot for labels when the widest line fits across a cell, else one.
    int labelScale(const std::vector<std::vector<std::string>>& labels) const;
    // Lines of text under the cell.
    void label(int cell, const std::vector<std::string>& lines, int scale);

    int width() const { return sheetWidth; }
    int height() const { return sheetHeight; }
    const std::vector<uint8_t>& pixels() const { return rgba; }
    // The top-left corner of a cell.
    int cellX(int cell) const;
    int cellY(int cell) const;

private:
    int columns, cellWidth, cellHeight, labelHeight;
    int sheetWidth, sheetHeight;
    std::vector<uint8_t> rgba;
};

// Draws text with stb's easy font at (x, y), `scale` pixels a dot, clipped to the picture.
void drawText(std::vector<uint8_t>& rgba, int width, int height, int x, int y, const std::string& text, int scale,
              const uint8_t colour[4]);
// The width of text drawn at scale 1.
int textWidth(const std::string& text);

}  // namespace fx
