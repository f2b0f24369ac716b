// The teletext grid drawn by the look itself: which point each cell reads and
// how flashing blocks follow the grid and the clock.
#include "tests/render/teletext_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The shorter side holds 40.5 cells of 6 x 6.48 pixels, so both the right
// column and the bottom row of cells are partial.
constexpr int kW = 243, kH = 260;
constexpr float kColumns = 0.0025f;
constexpr float kCellW = kW / 40.5f, kCellH = 1.08f * kCellW;
const float kYellow[3] = {0.847f, 0.788f, 0.094f};
const float kCyan[3] = {0.145f, 0.855f, 0.855f};
const float kBlack[3] = {0.012f, 0.008f, 0.024f};

// Cell of the point tp (pixels from the top-left corner); false when tp lies
// too close to a cell edge to tell.
bool cellOf(float tx, float ty, int& cx, int& cy) {
    const float gx = tx / kCellW, gy = ty / kCellH;
    cx = int(std::floor(gx));
    cy = int(std::floor(gy));
    const float nearEdge = 1e-3f;
    return std::fabs(gx - std::round(gx)) >= nearEdge && std::fabs(gy - std::round(gy)) >= nearEdge;
}

struct TeletextLook : fx::test::TeletextFixture<kW, kH> {
    void SetUp() override {
        TeletextFixture::SetUp();
        if (HasFatalFailure()) return;
        plainCells(kColumns);
    }
    // grey(tx, ty) gives the opaque input's grey at the texel centred on (tx, ty)
    // from the top-left; texels beyond the frame in a wider texture are magenta.
    template <typename Grey>
    void setInput(Grey grey, int hardwareWidth = kW) {
        std::vector<uint8_t> px(size_t(hardwareWidth) * kH * 4, 255);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < hardwareWidth; ++x) {
                uint8_t* p = &px[(size_t(y) * hardwareWidth + x) * 4];
                if (x < kW)
                    p[0] = p[1] = p[2] = grey(x + 0.5f, kH - (y + 0.5f));
                else
                    p[1] = 0;
            }
        ASSERT_TRUE(input.allocate(hardwareWidth, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, px.data()));
        f.inputTexture = input.id;
        f.uvMax[0] = float(kW) / float(hardwareWidth);
    }
    // Output pixel (x, row from the top) against a straight tone.
    static bool is(const std::vector<uint8_t>& px, int x, int row, const float* tone) {
        const uint8_t* p = &px[(size_t(kH - 1 - row) * kW + x) * 4];
        for (int c = 0; c < 3; ++c)
            if (std::fabs(p[c] - tone[c] * 255.f) > 1.01f) return false;
        return p[3] == 255;
    }
};

// Each cell carries its own level in a small block round its centre (the
// centre clamped into the frame for partial cells) and the opposite level
// everywhere else; a pixel that read its own position, or a grid laid from
// another corner, would show the other tone.
TEST_F(TeletextLook, EveryPixelOfACellShowsItsCentre) {
    auto bright = [](int cx, int cy) { return (cx + 2 * cy) % 3 == 0; };
    setInput([&](float tx, float ty) -> uint8_t {
        int cx, cy;
        cellOf(tx, ty, cx, cy);
        const float centreX = std::min((cx + 0.5f) * kCellW, float(kW));
        const float centreY = std::min((cy + 0.5f) * kCellH, float(kH));
        const bool atCentre = std::fabs(tx - centreX) < 1.5f && std::fabs(ty - centreY) < 1.5f;
        return bright(cx, cy) == atCentre ? 220 : 40;
    });
    const std::vector<uint8_t> px = draw();
    int checked = 0;
    std::map<std::pair<int, int>, int> partial;
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) {
            int cx, cy;
            if (!cellOf(x + 0.5f, row + 0.5f, cx, cy)) continue;
            ++checked;
            if (cx == 40 || cy == 40) ++partial[{cx == 40, cy == 40}];
            ASSERT_TRUE(is(px, x, row, bright(cx, cy) ? kCyan : kBlack))
                << "pixel " << x << ", " << row << " of cell " << cx << ", " << cy;
        }
    EXPECT_GT(checked, kW * kH * 9 / 10);
    EXPECT_GT((partial[{true, false}]), 0) << "right column of partial cells";
    EXPECT_GT((partial[{false, true}]), 0) << "bottom row of partial cells";
}

// The partial cells at the right edge centre beyond it; in a padded input
// texture the frame's edge is where the spare texels begin.
TEST_F(TeletextLook, PaddingBeyondTheFrameNeverShowsInEdgeCells) {
    setInput([](float, float) -> uint8_t { return 200; }, 256);
    params[fx::TeletextColours] = 1.f;  // "Full 8 Colours": grey is white, any magenta would show
    const std::vector<uint8_t> px = draw();
    const float white[3] = {0.92f, 0.92f, 0.92f};
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) ASSERT_TRUE(is(px, x, row, white)) << "pixel " << x << ", " << row;
}

// Blocks of 4 x 3 cells from the top-left flash together, black in the
// second half of every second.
TEST_F(TeletextLook, FlashingBlocksGoBlackInTheSecondHalfOfEachSecond) {
    setInput([](float, float) -> uint8_t { return 128; });
    auto flashing = [&](float flash, double time) {
        params[fx::TeletextFlash] = flash;
        f.time = time;
        const std::vector<uint8_t> px = draw();
        std::map<std::pair<int, int>, std::pair<int, int>> blocks;  // block -> (black, yellow) pixels
        for (int row = 0; row < kH; ++row)
            for (int x = 0; x < kW; ++x) {
                int cx, cy;
                if (!cellOf(x + 0.5f, row + 0.5f, cx, cy)) continue;
                auto& counts = blocks[{cx / 4, cy / 3}];
                if (is(px, x, row, kBlack))
                    ++counts.first;
                else if (is(px, x, row, kYellow))
                    ++counts.second;
                else
                    ADD_FAILURE() << "pixel " << x << ", " << row << " is neither yellow nor black";
            }
        std::vector<std::pair<int, int>> black;
        for (const auto& [block, counts] : blocks) {
            EXPECT_TRUE(counts.first == 0 || counts.second == 0) << "block " << block.first << ", " << block.second;
            if (counts.first) black.push_back(block);
        }
        return std::make_pair(black, blocks.size());
    };
    const auto [flashed, blocks] = flashing(1.f, 0.75);
    EXPECT_GT(flashed.size(), blocks / 10);
    EXPECT_LT(flashed.size(), blocks * 45 / 100);
    EXPECT_EQ(flashing(1.f, 7.75).first, flashed);
    EXPECT_TRUE(flashing(1.f, 0.25).first.empty());
    EXPECT_TRUE(flashing(1.f, 7.5).first.empty());
    EXPECT_TRUE(flashing(0.f, 0.75).first.empty());
    // A lower "Flash" keeps a subset of the blocks.
    const auto fewer = flashing(0.4f, 0.75).first;
    EXPECT_LT(fewer.size(), flashed.size());
    for (const auto& block : fewer) EXPECT_NE(std::find(flashed.begin(), flashed.end(), block), flashed.end());
}

// "Columns" at 1: 240 cells across the shorter side, here 2 pixels each. Stripes
// of one cell's width come out as 240 alternating cells along a row.
TEST(TeletextColumns, AtOneGive240CellsAcrossTheShorterSide) {
    ASSERT_GL_CONTEXT();
    constexpr int w = 480, h = 560;
    std::unique_ptr<fx::Effect> look(fx::createTeletext());
    ASSERT_TRUE(look->initGL());
    fx::Fbo target;
    fx::Texture input, mask;
    ASSERT_TRUE(target.create(w, h, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
    const uint8_t white = 255;
    ASSERT_TRUE(mask.allocate(1, 1, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp, &white));
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = (i / 4 % w) / 2 % 2 ? 40 : 220;
    ASSERT_TRUE(input.allocate(w, h, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, px.data()));
    float params[fx::kTeletextRowCount] = {};
    for (int i = 0; i < fx::kTeletextFirstRowCount; ++i) params[i] = fx::kTeletextParams[i].defaultValue;
    params[fx::TeletextColumns] = 1.f;
    params[fx::TeletextScanlines] = 0.f;
    fx::SubjectInfo subject;
    fx::FrameInfo f;
    f.width = w;
    f.height = h;
    f.inputTexture = input.id;
    f.maskTexture = mask.id;
    f.subject = &subject;
    f.hostFbo = target.fbo;
    f.params = params;
    f.paramCount = fx::kTeletextFirstRowCount;
    f.lookValues = params;
    f.lookValueCount = fx::kTeletextRowCount;
    look->render(f);
    target.bind(0);
    const std::vector<uint8_t> out = fx::test::readRgba8(w, h);
    int cells = 0;
    bool previous = false;
    for (int x = 0; x < w; ++x) {
        const uint8_t* p = &out[(size_t(h / 2) * w + x) * 4];
        const bool cyan = std::fabs(p[0] - kCyan[0] * 255.f) <= 1.01f && std::fabs(p[2] - kCyan[2] * 255.f) <= 1.01f;
        const bool black = std::fabs(p[0] - kBlack[0] * 255.f) <= 1.01f && std::fabs(p[2] - kBlack[2] * 255.f) <= 1.01f;
        ASSERT_TRUE(cyan || black) << "pixel " << x;
        EXPECT_EQ(cyan, x / 2 % 2 == 0) << "pixel " << x;
        cells += x == 0 || cyan != previous;
        previous = cyan;
    }
    EXPECT_EQ(cells, 240);
    look->deInitGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.release();
    input.release();
    mask.release();
}

}  // namespace
