// The figures of orbfx measure --stats on small made-up frames: the teletext
// grid, cells whose tone changed, the mask's edge band and the picture's change.
#include <gtest/gtest.h>

#include "tools/orbfx/measure/frame_stats.h"

#include <cmath>
#include <sstream>

namespace {

using Pixels = std::vector<uint8_t>;

// Fills an opaque RGBA picture: the bytes start at 255 and the loop writes three of each four, so
// alpha stays 255. tone times scale must stay within 0 to 1, as the cast to uint8_t would wrap a
// larger value.
Pixels solid(int w, int h, const float tone[3], float scale = 1.f) {
    Pixels px(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t(std::lround(tone[c] * scale * 255.f));
    return px;
}

// Overwrites one pixel's colour and keeps its alpha. The coordinates are not checked, so the
// caller keeps them inside the picture.
void paint(Pixels& px, int w, int x, int y, const float tone[3]) {
    for (int c = 0; c < 3; ++c) px[(size_t(y) * w + x) * 4 + c] = uint8_t(std::lround(tone[c] * 255.f));
}

// Columns runs from 40 cells across the shorter side at 0 to 240 at 1: 0.45 gives 130 and so a
// width of 1080 / 130. A partial cell counts only if it holds a pixel centre. At 300 x 600 row 444
// starts at 444 * 1.35 = 599.4, below the last centre at 599.5, which makes 445 rows.
TEST(TeletextGrid, CellSizeAndCountFollowColumnsAndTheShorterSide) {
    struct Case {
        int w, h;
        float columns;
        double cellWidth;
        int cols, rows;
    } cases[] = {
        {1920, 1080, 0.45f, 1080 / 130.0, 232, 121},  // 231.1 cells across, 120.4 down: partial ones
        {400, 400, 0.f, 10.0, 40, 37},                // 37.04 rows: the sliver holds no pixel centre
        {300, 600, 1.f, 1.25, 240, 445},              // portrait: columns across the width
    };
    for (const Case& c : cases) {
        const fx::TeletextGrid g = fx::teletextGrid(c.w, c.h, c.columns);
        EXPECT_NEAR(g.cellWidth, c.cellWidth, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(g.cellHeight, 1.08 * c.cellWidth, 1e-5) << c.w << "x" << c.h;
        EXPECT_EQ(g.columns, c.cols) << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
    }
}

TEST(TeletextGrid, SamplePixelIsInsideItsCellAndClearOfTheGaps) {
    for (const auto& [w, h, columns] : {std::tuple{1280, 720, 0.45f}, {200, 130, 0.1f}, {130, 200, 0.1f}}) {
        const fx::TeletextGrid g = fx::teletextGrid(w, h, columns);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                // Starting at -1 makes a call that leaves its outputs unset fail the range check.
                int x = -1, y = -1, cc = -1, cr = -1;
                double fx = 0, fy = 0;
                g.samplePixel(c, r, w, h, x, y);
                ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "cell " << c << "," << r;
                g.cellAt(x, y, cc, cr, fx, fy);
                ASSERT_EQ(cc, c) << w << "x" << h << " cell " << c << "," << r << " samples (" << x << "," << y << ")";
                ASSERT_EQ(cr, r) << w << "x" << h << " cell " << c << "," << r << " samples (" << x << "," << y << ")";
                EXPECT_LE(fx, 0.78);
                EXPECT_LE(fy, 0.8);
            }
    }
}

// A tone must keep its index when darkened to 0.78. Yellow, tone 3, is (216, 201, 24) at full
// brightness and about (168, 157, 19) here, and still has to come out as 3 and not as a darker
// neighbour.
TEST(TeletextTones, NearestToneKeepsScanStripedTones) {
    for (int i = 0; i < 8; ++i)
        for (float scale : {1.f, 0.78f}) {
            const float* t = fx::kTeletextTones[i];
            const auto c = [&](int k) { return uint8_t(std::lround(t[k] * scale * 255.f)); };
            EXPECT_EQ(fx::nearestTeletextTone(c(0), c(1), c(2)), i) << "tone " << i << " at " << scale;
        }
}

TEST(FrameStats, ChangedCellsAreCountedOncePerCell) {
    const int w = 40, h = 40;  // 40 cells of 1 x 1.08 px across at Columns 0
    const fx::TeletextGrid g = fx::teletextGrid(w, h, 0.f);
    Pixels a = solid(w, h, fx::kTeletextTones[3], 0.9f);
    Pixels b = a;
    int x = 0, y = 0;
    g.samplePixel(5, 7, w, h, x, y);
    paint(b, w, x, y, fx::kTeletextTones[6]);
    paint(b, w, (x + 1) % w, y, fx::kTeletextTones[1]);  // the next cell's sample pixel too
    // Flipping one bit moves the red byte by exactly 8 and cannot wrap it, whatever its value.
    b[(size_t(y + 1) * w) * 4] ^= 0x08;                  // a small change keeps that cell's tone
    const Pixels ta = fx::cellTones(a, w, h, g), tb = fx::cellTones(b, w, h, g);
    ASSERT_EQ(ta.size(), size_t(g.columns * g.rows));
    // Tones are stored row by row, so cell (5, 7) sits at 7 * columns + 5.
    EXPECT_EQ(ta[size_t(7) * g.columns + 5], 3);
    EXPECT_EQ(tb[size_t(7) * g.columns + 5], 6);
    // The grid has 40 x 37 cells, so the share is 2 of 1480.
    EXPECT_NEAR(fx::changedShare(ta, tb), 2.0 / ta.size(), 1e-12);
    EXPECT_EQ(fx::changedShare(ta, ta), 0.0);
    EXPECT_EQ(fx::changedShare(ta, Pixels()), 0.0) << "nothing to compare with";
}

// With sextants a cell's tones are its six sixels': two sixels of one cell
// changing is one changed cell.
TEST(FrameStats, SextantCellsChangeWhenAnySixelDoes) {
    const int w = 240, h = 240;  // 40 cells of 6 x 6.48 px across at Columns 0
    const fx::TeletextGrid g = fx::teletextGrid(w, h, 0.f);
    Pixels a = solid(w, h, fx::kTeletextTones[3], 1.f);
    Pixels b = a;
    // Three sixels in two cells, so that counting by cell and counting by sixel give different
    // results below.
    const int changed[][3] = {{5, 7, 0}, {5, 7, 5}, {9, 2, 3}};  // column, row, sixel
    for (const auto& c : changed) {
        int x = 0, y = 0;
        g.sixelPixel(c[0], c[1], c[2], w, h, x, y);
        paint(b, w, x, y, fx::kTeletextTones[6]);
    }
    const Pixels ta = fx::cellTones(a, w, h, g, true), tb = fx::cellTones(b, w, h, g, true);
    ASSERT_EQ(ta.size(), size_t(g.columns * g.rows * 6));
    // The six tones of a cell lie side by side, so the cell's index is multiplied by 6 before the
    // sixel is added.
    EXPECT_EQ(tb[(size_t(7) * g.columns + 5) * 6 + 5], 6);
    EXPECT_EQ(tb[(size_t(2) * g.columns + 9) * 6 + 3], 6);
    // The group size of 6 makes this 2 of 1480 cells; without it the same tones give 3 of 8880.
    EXPECT_NEAR(fx::changedShare(ta, tb, 6), 2.0 / (g.columns * g.rows), 1e-12);
    EXPECT_NEAR(fx::changedShare(ta, tb), 3.0 / ta.size(), 1e-12) << "sixel by sixel";
    // Each sixel's pixel lies in its own sixel: column k % 2, row k / 2 of 3, 4 and 3 tenths.
    for (int k = 0; k < 6; ++k) {
        int x = 0, y = 0;
        g.sixelPixel(3, 4, k, w, h, x, y);
        // Taking off the cell's own column and row leaves the place of the pixel centre within the
        // cell, from 0 to 1.
        const double gx = (x + 0.5) / g.cellWidth - 3, gy = (y + 0.5) / g.cellHeight - 4;
        EXPECT_EQ(gx < 0.5 ? 0 : 1, k % 2) << "sixel " << k;
        EXPECT_EQ(gy < 0.3 ? 0 : gy < 0.7 ? 1 : 2, k / 2) << "sixel " << k;
    }
}

// A pixel counts if its value lies in the band in at least one frame, and as moved if it also
// changes by more than 63.75. From 128 to 192 is 64 and moves; from 128 to 191 is 63 and does not.
// From 0 to 255 neither end is in the band, so it is not counted at all.
TEST(FrameStats, EdgeBandIsInEitherFrameAndMovesBeyondAQuarter) {
    // 0.1 and 0.9 of 255 are 25.5 and 229.5; a quarter is 63.75.
    struct Case {
        uint8_t before, after;
        bool band, moved;
    } cases[] = {
        {0, 0, false, false},     {255, 255, false, false}, {0, 255, false, false},  // a jump over the band
        {25, 25, false, false},   {26, 26, true, false},    {229, 229, true, false},
        {230, 230, false, false}, {10, 100, true, true},    {100, 10, true, true},
        {128, 192, true, true},   {128, 191, true, false},  {240, 150, true, true},
    };
    Pixels before, after;
    int band = 0, moved = 0;
    for (const Case& c : cases) {
        // The braces make masks of a single pixel, so each case is judged alone before all of them
        // are joined below.
        const fx::EdgeBandChange one = fx::edgeBandChange({c.before}, {c.after});
        EXPECT_EQ(one.pixels, c.band ? 1 : 0) << int(c.before) << " -> " << int(c.after);
        EXPECT_EQ(one.moved, c.moved ? 1.0 : 0.0) << int(c.before) << " -> " << int(c.after);
        before.push_back(c.before);
        after.push_back(c.after);
        band += c.band;
        moved += c.moved;
    }
    const fx::EdgeBandChange all = fx::edgeBandChange(before, after);
    EXPECT_EQ(all.pixels, band);
    // moved is a share of the band's pixels, not of the whole mask: here 4 of 7.
    EXPECT_NEAR(all.moved, double(moved) / band, 1e-12);
    EXPECT_EQ(fx::edgeBandChange({100, 100}, {100}).pixels, 0) << "masks of different sizes";
}

TEST(FrameStats, PictureChangeIgnoresAlphaAndCentroidWeighsTheMask) {
    Pixels a = {0, 0, 0, 255, 255, 255, 255, 255}, b = {51, 0, 0, 0, 255, 255, 0, 255};
    // The first pixel's alpha goes from 255 to 0 and must not count; the colour bytes give 306 /
    // 1530 = 0.2.
    EXPECT_NEAR(fx::meanAbsoluteChange(a, b), (51.0 + 255.0) / (6 * 255.0), 1e-12);
    EXPECT_EQ(fx::meanAbsoluteChange(a, a), 0.0);
    // The centroid uses pixel centres divided by the width, so weight in the last of four columns
    // alone gives 3.5 / 4.
    EXPECT_NEAR(fx::maskCentroidX({0, 0, 0, 255}, 4, 1), 3.5 / 4, 1e-12);
    EXPECT_NEAR(fx::maskCentroidX({255, 0, 0, 255, 0, 0, 0, 0}, 4, 2), 0.5, 1e-12);
    EXPECT_NEAR(fx::maskCentroidX({255}, 1, 1), 0.5, 1e-12);
    // A mask without weight has no centroid; a negative value says so, and the table below leaves
    // that field empty.
    EXPECT_LT(fx::maskCentroidX({0, 0}, 2, 1), 0.0);
}

TEST(FrameStats, RowsCompareWithThePreviousFrame) {
    const int w = 40, h = 40;
    // The object remembers the last picture and mask, so rows must be asked for in frame order.
    // The first row has nothing to compare with and reports no changes, although its mask has two
    // pixels in the band.
    fx::FrameStats stats(fx::teletextGrid(w, h, 0.f));
    const Pixels yellow = solid(w, h, fx::kTeletextTones[3]), cyan = solid(w, h, fx::kTeletextTones[6]);
    std::ostringstream csv;
    csv << fx::FrameStats::header();
    csv << stats.row(0, yellow, w, h, {0, 100, 100, 255}, 2, 2);
    csv << stats.row(1, yellow, w, h, {0, 120, 200, 255}, 2, 2);  // 100 -> 200 moved, 100 -> 120 not
    csv << stats.row(2, cyan, w, h, {0, 0, 0, 0}, 2, 2);          // 255 -> 0 jumps over the band
    // Yellow to cyan in bytes: (216, 201, 24) to (37, 218, 218).
    EXPECT_EQ(csv.str(),
              "frame,cells_changed_pct,edge_band_pixels,edge_moved_pct,picture_change,mask_centroid_x\n"
              "0,0.0000,0,0.0000,0.000000,0.640110\n"
              "1,0.0000,2,50.0000,0.000000,0.576087\n"
              "2,100.0000,2,100.0000,0.509804,\n");
}

}  // namespace
