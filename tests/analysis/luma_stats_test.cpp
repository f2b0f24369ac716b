#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/luma_stats.h"
#include "analysis/network_input.h"

namespace {

constexpr int kW = 256, kH = 256, kN = kW * kH;

// Network input of a grey picture whose left half has byte `left` and right half `right`.
std::vector<float> greyInput(uint8_t left, uint8_t right) {
    std::vector<uint8_t> rgba(kN * 4);
    for (int i = 0; i < kN; ++i) {
        const uint8_t g = (i % kW) < kW / 2 ? left : right;
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = g;
        rgba[i * 4 + 3] = 255;
    }
    std::vector<float> in(kN * 3);
    fx::fillNetworkInput(rgba.data(), kW, kH, 1.f / 255.f, 0.f, in.data());
    return in;
}

void expectTriple(const float (&t)[3], float p10, float p50, float p90) {
    EXPECT_FLOAT_EQ(t[0], p10);
    EXPECT_FLOAT_EQ(t[1], p50);
    EXPECT_FLOAT_EQ(t[2], p90);
}

TEST(LumaStats, BlackWhiteAndHalfGreyFrames) {
    const std::vector<float> noPerson(kN, 0.f);
    fx::SubjectInfo info;
    fx::measureLuma(greyInput(0, 0).data(), noPerson.data(), kW, kH, info);
    expectTriple(info.frameLuma, 0.0078125f, 0.0078125f, 0.0078125f);
    expectTriple(info.personLuma, 0.0078125f, 0.0078125f, 0.0078125f);

    fx::measureLuma(greyInput(255, 255).data(), noPerson.data(), kW, kH, info);
    expectTriple(info.frameLuma, 0.9921875f, 0.9921875f, 0.9921875f);

    fx::measureLuma(greyInput(64, 192).data(), noPerson.data(), kW, kH, info);
    expectTriple(info.frameLuma, 0.2578125f, 0.2578125f, 0.7578125f);
    expectTriple(info.personLuma, 0.2578125f, 0.2578125f, 0.7578125f);
}

TEST(LumaStats, PersonHistogramNeedsMoreThanOneFourHundredthOfTheImage) {
    // Person pixels on every other row and column of the bright half: no two touch.
    const std::vector<float> in = greyInput(64, 192);
    for (int count : {163, 164}) {
        std::vector<float> mask(kN, 0.f);
        for (int i = 0; i < count; ++i) mask[2 * (i % 128) * kW + 200 + 2 * (i / 128)] = 0.5f;
        fx::SubjectInfo info;
        fx::measureLuma(in.data(), mask.data(), kW, kH, info);
        if (count == 163) {
            expectTriple(info.personLuma, 0.2578125f, 0.2578125f, 0.7578125f);
        } else {
            expectTriple(info.personLuma, 0.7578125f, 0.7578125f, 0.7578125f);
        }
    }
}

TEST(LumaStats, PercentileWalksToTheFirstBinReachingTheTarget) {
    int32_t h[fx::kLumaBins] = {};
    h[3] = 9;
    h[10] = 1;
    EXPECT_FLOAT_EQ(fx::lumaPercentile(h, 10, 0.1f), 3.5f / 64.f);  // target max(1, 1)
    EXPECT_FLOAT_EQ(fx::lumaPercentile(h, 10, 0.9f), 3.5f / 64.f);  // 9 reaches 9
    h[3] = 8;
    h[10] = 2;
    EXPECT_FLOAT_EQ(fx::lumaPercentile(h, 10, 0.9f), 10.5f / 64.f);
    int32_t single[fx::kLumaBins] = {};
    single[5] = 1;
    EXPECT_FLOAT_EQ(fx::lumaPercentile(single, 1, 0.1f), 5.5f / 64.f);  // target never below 1
}

}  // namespace
