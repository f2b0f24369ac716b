// The person side of the teletext look, driven directly: the plugin reaches it
// only once the analyser hands over a mask.
#include "tests/render/teletext_fixture.h"

#include <cmath>

namespace {

constexpr int kW = 64, kH = 32;
const float kYellow[3] = {0.847f, 0.788f, 0.094f};
const float kCyan[3] = {0.145f, 0.855f, 0.855f};
const float kBlack[3] = {0.012f, 0.008f, 0.024f};

float scanV(int x, float amount) {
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
        ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, false, false, grey.data()));
        // Room on the left half, person on the right.
        const uint8_t halves[2] = {0, 255};
        ASSERT_TRUE(mask.allocate(2, 1, GL_R8, false, false, halves));
        f.inputTexture = input.id;
        f.maskTexture = mask.id;
    }
    void expectRow(const std::vector<uint8_t>& px, int x0, int x1, const float* tone, const char* what) {
        const float stripes = params[fx::TeletextScanlines];
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(px[(kH / 2 * kW + x) * 4 + c], tone[c] * scanV(x, stripes) * 255.f, 1.01f)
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
    ASSERT_TRUE(input.allocate(kW, kH, GL_RGBA8, false, false, grey.data()));
    f.inputTexture = input.id;
    f.personActive = true;
    struct Case {
        const char* what;
        float bias, lum10, lum90;
        const float* person;
    } cases[] = {
        {"no bias, no lift", 0.f, 0.f, 0.1f, kBlack},
        {"lifted into the middle", 1.f, 0.2f, 0.3f, kYellow},           // 0.45 < 0.74
        {"lifted over the raised cut", 1.f, 0.f, 0.1f, kCyan},          // 1.0 > 0.74
        {"range never narrower than 0.08", 1.f, 0.2f, 0.2f, kYellow},   // 0.52, not 1.0
        {"half bias, half way", 0.5f, 0.f, 0.1f, kYellow},              // 0.618 < 0.63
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

TEST_F(TeletextPerson, WantsSubjectOnlyAbovePersonBiasThreshold) {
    for (auto [bias, wants] : {std::pair{0.f, false}, {0.001f, false}, {0.0011f, true}, {0.6f, true}}) {
        params[fx::TeletextPersonBias] = bias;
        EXPECT_EQ(look->wantsSubject(params), wants) << bias;
    }
}

}  // namespace
