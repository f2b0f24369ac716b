// The person side of the teletext look, driven directly: the plugin reaches it
// only once the analyser hands over a mask.
#include "tests/render/teletext_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kW = 64, kH = 32;
const float kYellow[3] = {0.847f, 0.788f, 0.094f};
const float kCyan[3] = {0.145f, 0.855f, 0.855f};
const float kBlack[3] = {0.012f, 0.008f, 0.024f};

// The preamble's scan stripes (scanV) on this frame's height.
float scanShade(int x, float amount) {
    const float period = std::max(2.f, kH / 640.f);
    const float s = 0.5f + 0.5f * std::cos(6.2831853f * x / period);
    return 1.f - amount * 0.22f * s;
}

struct TeletextPerson : fx::test::TeletextFixture<kW, kH> {
    void SetUp() override {
        TeletextFixture::SetUp();
        if (HasFatalFailure()) return;
        std::vector<uint8_t> grey(kW * kH * 4, 128);
        for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
        ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp, grey.data()));
        // Room on the left half, person on the right.
        const uint8_t halves[2] = {0, 255};
        ASSERT_TRUE(mask.allocate(2, 1, GL_R8, fx::Filter::Nearest, fx::Wrap::Clamp, halves));
        f.inputTexture = input.id;
        f.maskTexture = mask.id;
    }
    void expectRow(const std::vector<uint8_t>& px, int x0, int x1, const float* tone, const char* what) {
        const float stripes = params[fx::TeletextScanlines];
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(px[(kH / 2 * kW + x) * 4 + c], tone[c] * scanShade(x, stripes) * 255.f, 1.01f)
                    << what << " x " << x;
    }
};

// Mid grey sits between the cuts; the bias lifts the bright cut on the person
// and lowers it on the room.
TEST_F(TeletextPerson, PersonStaysYellowWhileTheRoomTurnsCyan) {
    f.personActive = true;
    const std::vector<uint8_t> px = draw();
    expectRow(px, 2, kW / 2 - 2, kCyan, "room");
    expectRow(px, kW / 2 + 2, kW - 2, kYellow, "person");
}

// Grey 60 (luma 0.235) lies below the dark cut (0.288) in the room; on the
// person it moves toward 0.15 + 0.85 x its place in the person's 10-90 % range,
// by "Person Bias", against a bright cut raised by 0.22 x "Person Bias".
TEST_F(TeletextPerson, PersonLumaIsStretchedOverThePersonsOwnRange) {
    std::vector<uint8_t> grey(kW * kH * 4, 60);
    for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
    ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp, grey.data()));
    f.inputTexture = input.id;
    f.personActive = true;
    struct Case {
        const char* what;
        float bias, lum10, lum90;
        const float* person;
    } cases[] = {
        {"no bias, no lift", 0.f, 0.f, 0.1f, kBlack},
        {"lifted into the middle", 1.f, 0.2f, 0.3f, kYellow},          // 0.45 < 0.74
        {"lifted over the raised cut", 1.f, 0.f, 0.1f, kCyan},         // 1.0 > 0.74
        {"range never narrower than 0.08", 1.f, 0.2f, 0.2f, kYellow},  // 0.52, not 1.0
        {"half bias, half way", 0.5f, 0.f, 0.1f, kYellow},             // 0.618 < 0.63
    };
    for (const Case& c : cases) {
        params[fx::TeletextPersonBias] = c.bias;
        subject.personLuma[0] = c.lum10;
        subject.personLuma[2] = c.lum90;
        const std::vector<uint8_t> px = draw();
        expectRow(px, 2, kW / 2 - 2, kBlack, c.what);
        expectRow(px, kW / 2 + 2, kW - 2, c.person, c.what);
    }
}

TEST_F(TeletextPerson, WithoutPersonTheMaskIsIgnored) {
    f.personActive = false;
    expectRow(draw(), 0, kW, kYellow, "whole frame");
}

// The mask at the look's grid points (what a linear read of the whole-frame
// mask gives there) draws the same picture as the whole-frame mask itself.
TEST_F(TeletextPerson, GridMaskDrawsAsTheWholeFrameMask) {
    // A picture with every luma, under a mask that ramps across the middle half both ways.
    std::vector<uint8_t> picture(kW * kH * 4, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) picture[(y * kW + x) * 4 + c] = uint8_t((x * 4 + y * 7 + c * 50) % 256);
    ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp, picture.data()));
    f.inputTexture = input.id;
    const uint8_t corners[2][2] = {{0, 255}, {255, 60}};  // bottom row first
    fx::Texture ramp;                                     // filtered linearly, as the plugin's mask is
    ASSERT_TRUE(ramp.allocate(2, 2, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp, &corners[0][0]));
    f.maskTexture = ramp.id;
    f.personActive = true;
    params[fx::TeletextColumns] = 0.f;  // cells of 0.8 pixels: the grid's rounding shows
    const std::vector<uint8_t> whole = draw();
    ramp.release();

    const fx::MaskGrid grid = look->maskGrid(f);
    ASSERT_GT(grid.width, 0);
    std::vector<uint8_t> points(size_t(grid.width) * grid.height);
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i) {
            const float u = std::clamp(grid.origin[0] + (i + 0.5f) * grid.step[0], 0.f, 1.f);
            const float v = std::clamp(grid.origin[1] + (j + 0.5f) * grid.step[1], 0.f, 1.f);
            const float x = std::clamp((u - 0.25f) * 2.f, 0.f, 1.f), y = std::clamp((v - 0.25f) * 2.f, 0.f, 1.f);
            const float m = (corners[0][0] * (1 - x) + corners[0][1] * x) * (1 - y) +
                            (corners[1][0] * (1 - x) + corners[1][1] * x) * y;
            points[size_t(j) * grid.width + i] = uint8_t(std::lround(m));
        }
    fx::Texture onGrid;
    ASSERT_TRUE(onGrid.allocate(grid.width, grid.height, GL_R8, fx::Filter::Nearest, fx::Wrap::Clamp, points.data()));
    f.maskTexture = onGrid.id;
    f.maskOnGrid = true;
    const std::vector<uint8_t> cells = draw();
    onGrid.release();
    size_t differ = 0, first = whole.size();
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != cells[i]) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first at pixel " << first / 4 << " channel " << first % 4;
}

TEST_F(TeletextPerson, WantsSubjectOnlyAbovePersonBiasThreshold) {
    for (auto [bias, wants] : {std::pair{0.f, false}, {0.001f, false}, {0.0011f, true}, {0.6f, true}}) {
        params[fx::TeletextPersonBias] = bias;
        EXPECT_EQ(look->wantsSubject(params), wants) << bias;
    }
}

}  // namespace
