#include "host/contact_sheet.h"

#include <algorithm>
#include <cstring>

#define STB_EASY_FONT_IMPLEMENTATION
#include <stb/stb_easy_font.h>

namespace fx {

namespace {

constexpr int kGap = 6;          // between cells and around the sheet
constexpr int kLineHeight = 12;  // per label line at scale 1, with its spacing
const uint8_t kBackground[4] = {24, 24, 28, 255};
const uint8_t kInk[4] = {235, 235, 235, 255};

struct Quad {
    float x, y, z;
    uint8_t colour[4];
};

}  // namespace

bool parseVary(const std::string& text, SheetAxis& axis, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--vary takes NAME=V1,V2,..., not '" + text + "'";
        return false;
    }
    axis.name = text.substr(0, eq);
    axis.values.clear();
    for (size_t start = eq + 1;;) {
        const size_t comma = text.find(',', start);
        axis.values.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (axis.values.back().empty()) {
            error = "--vary " + axis.name + " has an empty value";
            return false;
        }
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::vector<std::vector<std::string>> sheetCells(const std::vector<SheetAxis>& axes) {
    std::vector<std::vector<std::string>> cells(1);
    // Built from the last axis in, so that the first changes fastest.
    for (size_t a = axes.size(); a-- > 0;) {
        std::vector<std::vector<std::string>> grown;
        for (const std::vector<std::string>& cell : cells)
            for (const std::string& v : axes[a].values) {
                std::vector<std::string> c = {axes[a].name + "=" + v};
                c.insert(c.end(), cell.begin(), cell.end());
                grown.push_back(std::move(c));
            }
        cells = std::move(grown);
    }
    return cells;
}

SheetCanvas::SheetCanvas(int columns, int rows, int cellWidth, int cellHeight, int labelLines)
    : columns(columns), cellWidth(cellWidth), cellHeight(cellHeight), labelHeight(labelLines * kLineHeight * 2 + 4) {
    sheetWidth = kGap + columns * (cellWidth + kGap);
    sheetHeight = kGap + rows * (cellHeight + labelHeight + kGap);
    rgba.resize(size_t(sheetWidth) * sheetHeight * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], kBackground, 4);
}

int SheetCanvas::cellX(int cell) const { return kGap + cell % columns * (cellWidth + kGap); }
int SheetCanvas::cellY(int cell) const { return kGap + cell / columns * (cellHeight + labelHeight + kGap); }

void SheetCanvas::place(int cell, const std::vector<uint8_t>& picture) {
    const int x = cellX(cell), y = cellY(cell);
    for (int row = 0; row < cellHeight; ++row)
        std::memcpy(&rgba[(size_t(y + row) * sheetWidth + x) * 4], &picture[size_t(row) * cellWidth * 4],
                    size_t(cellWidth) * 4);
}

int SheetCanvas::labelScale(const std::vector<std::vector<std::string>>& labels) const {
    int widest = 0;
    for (const std::vector<std::string>& lines : labels)
        for (const std::string& line : lines) widest = std::max(widest, textWidth(line));
    return widest * 2 <= cellWidth ? 2 : 1;
}

void SheetCanvas::label(int cell, const std::vector<std::string>& lines, int scale) {
    const int x = cellX(cell), y = cellY(cell) + cellHeight + 4;
    for (size_t i = 0; i < lines.size(); ++i)
        drawText(rgba, sheetWidth, sheetHeight, x, y + int(i) * kLineHeight * scale, lines[i], scale, kInk);
}

int textWidth(const std::string& text) {
    std::string copy = text;
    return stb_easy_font_width(copy.data());
}

void drawText(std::vector<uint8_t>& rgba, int width, int height, int x, int y, const std::string& text, int scale,
              const uint8_t colour[4]) {
    std::string copy = text;
    std::vector<Quad> quads(copy.size() * 80 + 4);  // stb takes about 270 bytes a character
    const int count = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(), int(quads.size() * sizeof(Quad)));
    for (int q = 0; q < count; ++q) {
        const Quad* v = &quads[size_t(q) * 4];
        const int x0 = x + int(v[0].x) * scale, y0 = y + int(v[0].y) * scale;
        const int x1 = x + int(v[2].x) * scale, y1 = y + int(v[2].y) * scale;
        for (int py = std::max(y0, 0); py < std::min(y1, height); ++py)
            for (int px = std::max(x0, 0); px < std::min(x1, width); ++px)
                std::memcpy(&rgba[(size_t(py) * width + px) * 4], colour, 4);
    }
}

}  // namespace fx
