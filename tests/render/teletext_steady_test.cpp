// "Steady": a cell holds its colour against noise at its centre pixel, lets
// real changes through at once, follows a pan within a frame, starts over
// when the grid changes, and on a still input every frame is the look without it.
#include "looks/teletext_cells.h"
#include "looks/teletext_grid.h"
#include "tests/render/teletext_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

// 40 cells across the 320 pixels: 8 x 8.64 pixels each.
constexpr int kW = 320, kH = 320;
constexpr float kCellW = 8.f, kCellH = 8.64f;

struct TeletextSteady : fx::test::TeletextFixture<kW, kH> {
    void SetUp() override {
        TeletextFixture::SetUp();
        if (HasFatalFailure()) return;
        plainCells(0.f);
    }
    // Opaque grey, `centre` in the 2 x 2 pixels around each cell's centre
    // (which the cell's colour reads) and `rest` elsewhere (which its mean
    // reads); cell (4, 4)'s centre `centre44` when given.
    void setGreys(uint8_t centre, uint8_t rest, int centre44 = -1) {
        std::vector<uint8_t> px(size_t(kW) * kH * 4, 255);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float tx = x + 0.5f, ty = kH - (y + 0.5f);  // from the top-left
                const float cx = std::fmod(tx, kCellW) - kCellW / 2, cy = std::fmod(ty, kCellH) - kCellH / 2;
                uint8_t* p = &px[(size_t(y) * kW + x) * 4];
                const bool atCentre = std::fabs(cx) < 1.f && std::fabs(cy) < 1.f;
                const bool cell44 = int(tx / kCellW) == 4 && int(ty / kCellH) == 4;
                p[0] = p[1] = p[2] = !atCentre ? rest : cell44 && centre44 >= 0 ? uint8_t(centre44) : centre;
            }
        input.release();
        ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, px.data()));
        f.inputTexture = input.id;
    }
    // The red channel at the centre of cell (4, 4), as drawn.
    int centreRed(const std::vector<uint8_t>& px) const {
        const int x = int(4.5f * kCellW), row = int(4.5f * kCellH);
        return px[(size_t(kH - 1 - row) * kW + x) * 4];
    }
};

// Grey 128 (luma 0.5) is yellow between the default cuts; 143 (0.56) is above
// the bright cut 0.52: cyan, whose red is far below yellow's.
constexpr uint8_t kMid = 128, kAbove = 143, kFar = 230;
bool isYellow(int red) { return red > 180; }

TEST_F(TeletextSteady, HoldsNoiseAtTheCentreAndLetsRealChangesThrough) {
    struct Step {
        const char* what;
        uint8_t centre, rest;
        bool yellow;
    } steps[] = {
        {"first frame", kMid, kMid, true},
        {"noise at the centre, within the hold: kept", kAbove, kMid, true},
        {"back: kept", kMid, kMid, true},
        {"a large change at the centre goes through", kFar, kMid, false},
        {"back", kMid, kMid, true},
        {"the whole cell brightens a little: motion, goes through", kAbove, kAbove, false},
    };
    for (const Step& s : steps) {
        setGreys(s.centre, s.rest);
        EXPECT_EQ(isYellow(centreRed(draw())), s.yellow) << s.what;
    }
    // Without "Steady" the same noise flips the cell.
    params[fx::TeletextSteady] = 0.f;
    setGreys(kMid, kMid);
    draw();
    setGreys(kAbove, kMid);
    EXPECT_FALSE(isYellow(centreRed(draw())));
}

// Two frames running a cell's centre lies across the cut while its mean
// stays: camera noise, or fine texture panning past. The second frame tells
// them apart by the centres around the cell: still, the colour is held;
// changed by far more than noise, it goes through.
TEST_F(TeletextSteady, ASecondFrameAcrossTheCutIsHeldOnlyWhileTheCellsAroundAreStill) {
    struct Case {
        const char* around;
        uint8_t first, second;  // the other cells' centres in the two frames
        bool yellow;            // cell (4, 4) in the second frame
    } cases[] = {
        {"still", kMid, kMid, true},
        {"moving", 160, 100, false},
    };
    for (const Case& c : cases) {
        look->deInitGL();
        ASSERT_TRUE(look->initGL());
        setGreys(kMid, kMid);
        ASSERT_TRUE(isYellow(centreRed(draw())));
        setGreys(c.first, kMid, kAbove);
        EXPECT_TRUE(isYellow(centreRed(draw()))) << c.around << ": the first frame across the cut is held";
        setGreys(c.second, kMid, kAbove);
        EXPECT_EQ(isYellow(centreRed(draw())), c.yellow) << c.around;
    }
}

// A still after a noisy frame shows its own tones once a colour held against
// them has had its frames: one, and more only while the cells around are
// still, kSteadyFramesAgainst in all.
TEST_F(TeletextSteady, AStillAfterANoisyFrameSettlesToItsOwnTones) {
    setGreys(kMid, kMid);
    ASSERT_TRUE(isYellow(centreRed(draw()))) << "the noisy frame";
    setGreys(kAbove, kMid);
    std::vector<bool> yellow, expected;
    for (int i = 0; i < fx::kSteadyFramesAgainst + 4; ++i) {
        yellow.push_back(isYellow(centreRed(draw())));
        expected.push_back(i < fx::kSteadyFramesAgainst);
    }
    EXPECT_EQ(yellow, expected);
}

// The tones move under a held colour when a cut, the person mask or its
// levels change: a held colour now of another tone than the cell showed is
// dropped, not shown for a frame.
TEST_F(TeletextSteady, AHeldColourTheTonesMoveAwayFromIsDropped) {
    setGreys(kMid, kMid);
    ASSERT_TRUE(isYellow(centreRed(draw())));
    setGreys(124, kMid);  // noise within the hold, the same tone: 128 stays held
    ASSERT_TRUE(isYellow(centreRed(draw())));
    // Luma 0.502 (held) is now above the bright cut, 0.486 (read) below it.
    params[fx::TeletextBrightCut] = 0.495f;
    EXPECT_TRUE(isYellow(centreRed(draw())));
}

// The tone of every sample as drawn: a cell's centre, or with sextants its
// six sixels' (readRgba8's rows run bottom up).
std::vector<int> sampleTones(const std::vector<uint8_t>& px, bool sextants) {
    const fx::TeletextGrid grid = fx::teletextGrid(kW, kH, 0.f);
    std::vector<int> tones;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            for (int k = 0; k < (sextants ? 6 : 1); ++k) {
                int x = 0, row = 0;
                if (sextants)
                    grid.sixelPixel(c, r, k, kW, kH, x, row);
                else
                    grid.samplePixel(c, r, kW, kH, x, row);
                const uint8_t* p = &px[(size_t(kH - 1 - row) * kW + x) * 4];
                tones.push_back(fx::nearestTeletextTone(p[0], p[1], p[2]));
            }
    return tones;
}

// A pan over a gradient moves each cell's centre and mean by less than the
// hold per frame (0.006 of luma, under half the mean's allowance); cells, or
// with sextants sixels, still show what the look without "Steady" shows in
// that frame or the one before, never an older colour. (A pan moving the
// mean by less than half of kSteadyDriftShare's allowance a frame may keep a
// block cell's colour a frame longer.)
TEST_F(TeletextSteady, PanOverAGradientTrailsByAtMostOneFrame) {
    std::unique_ptr<fx::Effect> plain(fx::createTeletext());
    ASSERT_TRUE(plain->initGL());
    for (fx::TeletextMosaicOption mosaic : {fx::MosaicBlocks, fx::MosaicSextants}) {
        const bool sextants = mosaic == fx::MosaicSextants;
        params[fx::TeletextMosaic] = float(mosaic);
        look->deInitGL();
        ASSERT_TRUE(look->initGL());
        float plainParams[fx::kTeletextRowCount];
        std::copy(std::begin(params), std::end(params), plainParams);
        plainParams[fx::TeletextSteady] = 0.f;
        std::vector<int> before;
        for (int frame = 0; frame < 24; ++frame) {
            // Luma 0.2 to 0.6 across the width, crossing both cuts; 5 pixels a frame.
            std::vector<uint8_t> ramp(size_t(kW) * kH * 4, 255);
            for (size_t i = 0; i < ramp.size(); i += 4)
                ramp[i] = ramp[i + 1] = ramp[i + 2] = uint8_t(51 + (int(i / 4 % kW) + 5 * frame) % kW * 102 / kW);
            input.release();
            ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, ramp.data()));
            f.inputTexture = input.id;
            const std::vector<int> steady = sampleTones(draw(), sextants);
            std::swap(look, plain);
            f.params = f.lookValues = plainParams;
            const std::vector<int> now = sampleTones(draw(), sextants);
            std::swap(look, plain);
            f.params = f.lookValues = params;
            if (before.empty()) before = now;
            int trailing = 0, first = -1;
            for (size_t i = 0; i < now.size(); ++i)
                if (steady[i] != now[i] && steady[i] != before[i]) {
                    if (first < 0) first = int(i);
                    ++trailing;
                }
            EXPECT_EQ(trailing, 0) << (sextants ? "sextants" : "blocks") << ", frame " << frame << ": first at sample "
                                   << first << ", tone " << (first < 0 ? 0 : steady[size_t(first)])
                                   << " where the look without it shows " << (first < 0 ? 0 : now[size_t(first)]);
            before = now;
        }
    }
    plain->deInitGL();
}

TEST_F(TeletextSteady, StartsOverWhenTheGridChangesOrTheLookIsInitialisedAgain) {
    const std::vector<std::function<void()>> restarts = {
        [&] { params[fx::TeletextColumns] = 0.001f; },  // still cell (4, 4)'s centre, another grid
        [&] { f.width = kW - 8; },
        [&] {
            look->deInitGL();
            ASSERT_TRUE(look->initGL());
        },
    };
    for (size_t i = 0; i < restarts.size(); ++i) {
        params[fx::TeletextColumns] = 0.f;
        f.width = kW;
        setGreys(kMid, kMid);
        draw();
        restarts[i]();
        setGreys(kAbove, kMid);
        EXPECT_FALSE(isYellow(centreRed(draw()))) << "restart " << i << " kept an old colour";
    }
}

// A still input whose mask changes from frame to frame: each frame equals a
// fresh look's first frame, whatever "Steady" is.
TEST_F(TeletextSteady, StillInputFollowsTheLookWithoutIt) {
    std::vector<uint8_t> ramp(size_t(kW) * kH * 4, 255);
    for (size_t i = 0; i < ramp.size(); i += 4) ramp[i] = ramp[i + 1] = ramp[i + 2] = uint8_t(i / 4 % kW * 255 / kW);
    ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, ramp.data()));
    f.inputTexture = input.id;
    f.personActive = true;
    params[fx::TeletextSteady] = 1.f;
    for (uint8_t m : {0, 90, 180, 255}) {
        mask.release();
        ASSERT_TRUE(mask.allocate(1, 1, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp, &m));
        f.maskTexture = mask.id;
        const std::vector<uint8_t> steady = draw();
        look->deInitGL();
        ASSERT_TRUE(look->initGL());
        const std::vector<uint8_t> fresh = draw();
        const auto diff = std::mismatch(steady.begin(), steady.end(), fresh.begin());
        EXPECT_TRUE(diff.first == steady.end())
            << "mask " << int(m) << ": first difference at byte " << (diff.first - steady.begin()) << ", "
            << int(*diff.first) << " against " << int(*diff.second);
    }
}

// The cell pass holds no more cells than the frame has pixels: a strip frame
// (an LED strip, a pixel map) at many columns would otherwise keep millions
// of cells for a few thousand pixels. The look then reads each pixel's cell
// itself, as without "Steady".
TEST(TeletextCellPass, HoldsNoMoreCellsThanTheFrameHasPixels) {
    ASSERT_GL_CONTEXT();
    struct Case {
        int width, height;
        float columns;
        bool drawn;
    } cases[] = {
        {1920, 1080, 1.f, true},
        {1920, 32, 1.f, false},  // 3.2 million cells of 0.13 pixels
        {320, 320, 0.f, true},
        {96, 1, 0.f, false},
    };
    fx::SubjectInfo subject;
    fx::Texture input;
    fx::Fbo host;
    const uint8_t grey[4] = {128, 128, 128, 255};
    ASSERT_TRUE(input.allocate(1, 1, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, grey));
    ASSERT_TRUE(host.create(1, 1, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
    fx::TeletextCells cells;
    ASSERT_TRUE(cells.initGL());
    for (const Case& c : cases) {
        float params[fx::kTeletextRowCount] = {};
        params[fx::TeletextColumns] = c.columns;
        fx::FrameInfo f;
        f.width = c.width;
        f.height = c.height;
        f.params = params;
        f.paramCount = fx::kTeletextFirstRowCount;
        f.lookValues = params;
        f.lookValueCount = fx::kTeletextRowCount;
        f.subject = &subject;
        f.inputTexture = input.id;
        f.maskTexture = input.id;
        f.hostFbo = host.fbo;
        EXPECT_EQ(cells.draw(f, fx::kTeletextFirstRowCount, 0.4f, false), c.drawn) << c.width << "x" << c.height;
    }
    cells.deInitGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    input.release();
    host.release();
}

}  // namespace
