// "Sextants": a cell's six sixels show at most two tones, chosen from the
// tones at the sixels' centres; "Separated" leaves gaps around the sixels;
// "Steady" holds each sixel against noise as it holds a block cell.
#include "looks/teletext_cells.h"
#include "looks/teletext_grid.h"
#include "tests/render/teletext_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace {

// 40 cells across the 480 pixels: 12 x 12.96 pixels each; sixel columns 6
// pixels wide, rows 3, 4 and 3 tenths of the cell's height.
constexpr int kW = 480, kH = 480;
constexpr float kCellW = 12.f, kCellH = 12.96f;
constexpr float kSixelX[2] = {3.f, 9.f};
constexpr float kSixelY[3] = {0.15f * kCellH, 0.5f * kCellH, 0.85f * kCellH};
constexpr int kCell = 2;  // the cell under test, (2, 2) from the top-left

// What "Full 8 Colours" reads as each tone.
constexpr uint8_t kToneInput[8][3] = {{0, 0, 0},     {255, 64, 64},  {50, 200, 50},  {200, 200, 50},
                                      {64, 64, 255}, {255, 64, 255}, {50, 200, 200}, {255, 255, 255}};

using Tones = std::array<int, 6>;  // by sixel: column k % 2, row k / 2 from the top

std::string text(const Tones& t) {
    std::string s;
    for (int v : t) s += char('0' + v);
    return s;
}

struct TeletextSextants : fx::test::TeletextFixture<kW, kH> {
    void SetUp() override {
        TeletextFixture::SetUp();
        if (HasFatalFailure()) return;
        plainCells(0.f);
        params[fx::TeletextMosaic] = float(fx::MosaicSextants);
    }
    // Opaque; each pixel of the cell under test the colour of the sixel its
    // centre lies in, every other pixel `rest`, each channel shifted by a grain
    // in [-grain, grain) that is the same at every call.
    void setPicture(const std::array<std::array<uint8_t, 3>, 6>& sixels, std::array<uint8_t, 3> rest, int grain = 0) {
        std::vector<uint8_t> px(size_t(kW) * kH * 4, 255);
        uint32_t seed = 7;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float tx = (x + 0.5f) / kCellW, ty = (kH - (y + 0.5f)) / kCellH;  // cells from the top-left
                const float gx = tx - std::floor(tx), gy = ty - std::floor(ty);
                const int k = (gx < 0.5f ? 0 : 1) + 2 * (gy < 0.3f ? 0 : gy < 0.7f ? 1 : 2);
                const bool inCell = int(tx) == kCell && int(ty) == kCell;
                std::array<uint8_t, 3> c = inCell ? sixels[size_t(k)] : rest;
                if (grain > 0 && !inCell) {
                    const int shift = int((seed = seed * 1664525u + 1013904223u) >> 8) % (2 * grain) - grain;
                    for (uint8_t& v : c) v = uint8_t(std::clamp(v + shift, 0, 255));
                }
                std::copy(c.begin(), c.end(), &px[(size_t(y) * kW + x) * 4]);
            }
        input.release();
        ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, px.data()));
        f.inputTexture = input.id;
    }
    void setTones(const Tones& tones) {
        std::array<std::array<uint8_t, 3>, 6> sixels;
        for (size_t k = 0; k < 6; ++k)
            for (int c = 0; c < 3; ++c) sixels[k][size_t(c)] = kToneInput[tones[k]][c];
        setPicture(sixels, {0, 0, 0});
    }
    // The tone drawn at (x, row) pixels from the cell under test's top-left corner.
    static int toneAt(const std::vector<uint8_t>& px, float x, float row) {
        const int ix = int(kCell * kCellW + x), irow = int(kCell * kCellH + row);
        const uint8_t* p = &px[(size_t(kH - 1 - irow) * kW + ix) * 4];
        return fx::nearestTeletextTone(p[0], p[1], p[2]);
    }
    static Tones sixelTones(const std::vector<uint8_t>& px) {
        Tones t;
        for (int k = 0; k < 6; ++k) t[size_t(k)] = toneAt(px, kSixelX[k % 2], kSixelY[k / 2]);
        return t;
    }
};

TEST_F(TeletextSextants, TheTwoTonesMostSixelsHaveAndTheNearerOfThemForTheRest) {
    params[fx::TeletextColours] = 1.f;  // "Full 8 Colours": each input above is its own tone
    struct Case {
        const char* what;
        Tones in, out;
    } cases[] = {
        {"one tone", {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}},
        {"two tones stay", {1, 1, 1, 1, 4, 4}, {1, 1, 1, 1, 4, 4}},
        {"a tie for the most: the first sixel's tone, then the other", {4, 4, 4, 2, 2, 2}, {4, 4, 4, 2, 2, 2}},
        // Blue and white are both nearer green than red.
        {"third and fourth tones take the nearer of the two", {1, 1, 2, 2, 4, 7}, {1, 1, 2, 2, 2, 2}},
        {"one sixel on black", {0, 0, 0, 0, 0, 6}, {0, 0, 0, 0, 0, 6}},
        {"six tones: the first two sixels' by count ties", {1, 2, 3, 4, 5, 6}, {1, 2, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        setTones(c.in);
        EXPECT_EQ(text(sixelTones(draw())), text(c.out)) << c.what << ", in " << text(c.in);
    }
}

// Separated: every sixel keeps a gap in the black tone at its left and bottom.
TEST_F(TeletextSextants, SeparatedLeavesABlackGapInEverySixel) {
    params[fx::TeletextColours] = 1.f;
    params[fx::TeletextSeparated] = 1.f;
    struct Case {
        const char* what;
        Tones in;
        float x, row;
        int tone;
    } cases[] = {
        {"one tone: the centre", {2, 2, 2, 2, 2, 2}, kSixelX[0], kSixelY[0], 2},
        {"one tone: a gap at the left", {2, 2, 2, 2, 2, 2}, 0.5f, kSixelY[0], 0},
        {"one tone: a gap at the bottom", {2, 2, 2, 2, 2, 2}, kSixelX[1], 0.3f * kCellH - 0.6f, 0},
        {"red on blue: the red sixel's centre", {4, 4, 4, 4, 4, 1}, kSixelX[1], kSixelY[2], 1},
        {"red on blue: the red sixel's gap", {4, 4, 4, 4, 4, 1}, 6.5f, kSixelY[2], 0},
        {"red on blue: a blue sixel's centre", {4, 4, 4, 4, 4, 1}, kSixelX[0], kSixelY[0], 4},
        {"red on blue: a blue sixel's gap", {4, 4, 4, 4, 4, 1}, 0.5f, kSixelY[0], 0},
    };
    for (const Case& c : cases) {
        setTones(c.in);
        EXPECT_EQ(toneAt(draw(), c.x, c.row), c.tone) << c.what;
    }
}

// Noise in every pixel: every cell still shows at most two tones, with the
// cell pass and, with cells too small for it, as blocks.
TEST_F(TeletextSextants, EveryCellShowsAtMostTwoTones) {
    params[fx::TeletextColours] = 1.f;
    std::vector<uint8_t> noise(size_t(kW) * kH * 4, 255);
    uint32_t seed = 12345;
    for (size_t i = 0; i < noise.size(); ++i)
        if (i % 4 != 3) noise[i] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, noise.data()));
    f.inputTexture = input.id;
    struct Case {
        const char* what;
        int width, height;
        float columns;
    } cases[] = {
        {"cell pass", kW, kH, 0.f},
        // 223 cells across, of 2.15 x 2.32 pixels: more sixels than pixels.
        {"without the cell pass", kW, kH, 0.915f},
    };
    for (const Case& c : cases) {
        f.width = c.width;
        f.height = c.height;
        params[fx::TeletextColumns] = c.columns;
        const std::vector<uint8_t> px = draw();
        const fx::TeletextGrid grid = fx::teletextGrid(c.width, c.height, c.columns);
        std::vector<std::set<int>> tones(size_t(grid.columns) * grid.rows);
        for (int row = 0; row < c.height; ++row)
            for (int x = 0; x < c.width; ++x) {
                int column, cellRow;
                double fx_, fy;
                grid.cellAt(x, row, column, cellRow, fx_, fy);
                const uint8_t* p = &px[(size_t(kH - 1 - row) * kW + x) * 4];
                tones[size_t(cellRow) * grid.columns + column].insert(fx::nearestTeletextTone(p[0], p[1], p[2]));
            }
        size_t most = 0, cellsOfMost = 0;
        for (const std::set<int>& t : tones) most = std::max(most, t.size());
        for (const std::set<int>& t : tones) cellsOfMost += t.size() == most;
        EXPECT_LE(most, 2u) << c.what << ": " << cellsOfMost << " of " << tones.size() << " cells show " << most;
    }
}

// Noise over one sixel within the hold keeps its colour, as it keeps a block
// cell's; without "Steady" it goes through.
TEST_F(TeletextSextants, SteadyHoldsASixelAgainstNoise) {
    // Grey 128 is yellow between the default cuts, 143 above the bright cut: cyan.
    const auto sixel3Tone = [&](uint8_t grey) {
        std::array<std::array<uint8_t, 3>, 6> sixels;
        for (auto& c : sixels) c = {128, 128, 128};
        sixels[3] = {grey, grey, grey};
        setPicture(sixels, {128, 128, 128});
        return toneAt(draw(), kSixelX[1], kSixelY[1]);
    };
    constexpr int kYellowTone = 3, kCyanTone = 6;
    EXPECT_EQ(sixel3Tone(128), kYellowTone);
    EXPECT_EQ(sixel3Tone(143), kYellowTone) << "held";
    params[fx::TeletextSteady] = 0.f;
    EXPECT_EQ(sixel3Tone(128), kYellowTone);
    EXPECT_EQ(sixel3Tone(143), kCyanTone) << "not held without \"Steady\"";
}

// A second frame across the cut, the picture around still: held where it
// shows noise to hold against (grain in every pixel around the cell), let
// through where it is clean.
TEST_F(TeletextSextants, ASecondFrameAcrossTheCutIsHeldOnlyWhereThePictureAroundIsNoisy) {
    constexpr int kYellowTone = 3, kCyanTone = 6;
    for (bool grain : {false, true}) {
        look->deInitGL();
        ASSERT_TRUE(look->initGL());
        int tone = -1;
        for (uint8_t grey : {128, 143, 143}) {  // yellow, then above the bright cut: cyan
            std::array<std::array<uint8_t, 3>, 6> sixels;
            for (auto& c : sixels) c = {128, 128, 128};
            sixels[3] = {grey, grey, grey};
            setPicture(sixels, {128, 128, 128}, grain ? 16 : 0);  // the same grain every frame: still
            tone = toneAt(draw(), kSixelX[1], kSixelY[1]);
        }
        EXPECT_EQ(tone, grain ? kYellowTone : kCyanTone) << (grain ? "grain around" : "clean around");
    }
}

// The held samples follow the mode: one a sixel with sextants, with the
// cells' tones beside them, one a cell with blocks; a switch makes new ones.
TEST_F(TeletextSextants, CellTargetsFollowTheMosaic) {
    setTones({3, 3, 3, 3, 3, 3});
    fx::TeletextCells cells;
    ASSERT_TRUE(cells.initGL());
    const auto size = [](uint32_t texture) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        return std::pair<int, int>(w, h);
    };
    const fx::TeletextGrid grid = fx::teletextGrid(kW, kH, 0.f);
    const int across = grid.columns + 1, down = grid.rows + 1;
    for (bool sextants : {false, true, false}) {
        ASSERT_TRUE(cells.draw(f, fx::kTeletextFirstRowCount, 0.4f, sextants));
        EXPECT_EQ(size(cells.texture()), std::make_pair(sextants ? 2 * across : across, sextants ? 3 * down : down));
        if (sextants)
            EXPECT_EQ(size(cells.sextantTexture()), std::make_pair(across, down));
        else
            EXPECT_EQ(cells.sextantTexture(), 0u);
    }
    cells.deInitGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
