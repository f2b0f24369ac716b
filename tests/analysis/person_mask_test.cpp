#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/mask_bytes.h"
#include "analysis/mask_steadying.h"
#include "analysis/network_input.h"
#include "analysis/person_geometry.h"
#include "analysis/person_regions.h"

namespace {

// A W x H mask (top row first) with the rectangle [x0, x1] x [y0, y1] set to 1.
std::vector<float> rectMask(int w, int h, int x0, int x1, int y0, int y1) {
    std::vector<float> m(static_cast<size_t>(w) * h, 0.f);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) m[static_cast<size_t>(y) * w + x] = 1.f;
    return m;
}

struct Measured {
    fx::PersonRegion best;
    fx::SubjectInfo info;
};

Measured measure(const std::vector<float>& mask, int w, int h) {
    std::vector<int32_t> labels, stack;
    Measured m;
    m.best = fx::labelRegions(mask.data(), w, h, labels, stack);
    fx::measurePerson(m.best, labels.data(), w, h, m.info);
    return m;
}

TEST(NetworkInput, FlipsRowsScalesAndCountsTransparentPixels) {
    // 2 x 2 picture, bottom row first: bottom row red/green, top row blue/white.
    const uint8_t rgba[] = {255, 0, 0,   255, 0,   255, 0,
                            127,  //
                            0,   0, 255, 128, 255, 255, 255, 0};
    float in[12];
    EXPECT_EQ(fx::fillNetworkInput(rgba, 2, 2, 1.f / 255.f, 0.f, in), 2);
    const float top[6] = {0, 0, 1, 1, 1, 1};
    const float bottom[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(in[i], top[i]);
        EXPECT_FLOAT_EQ(in[6 + i], bottom[i]);
    }
    // The face network's range.
    fx::fillNetworkInput(rgba, 2, 2, 2.f / 255.f, -1.f, in);
    EXPECT_FLOAT_EQ(in[0], -1.f);
    EXPECT_FLOAT_EQ(in[2], 1.f);
}

TEST(MaskSteadying, CertainPixelsJumpUncertainOnesMove35Percent) {
    fx::PreviousMask prev;
    std::vector<float> first = {0.2f, 0.8f, 0.2f, 0.6f};
    fx::steadyMask(first.data(), 2, 2, prev);
    EXPECT_EQ(first, (std::vector<float>{0.2f, 0.8f, 0.2f, 0.6f}));  // nothing to blend with

    std::vector<float> next = {1.f, 0.f, 0.5f, 0.6f};
    fx::steadyMask(next.data(), 2, 2, prev);
    EXPECT_FLOAT_EQ(next[0], 1.f);
    EXPECT_FLOAT_EQ(next[1], 0.f);
    EXPECT_NEAR(next[2], 0.2f + 0.3f * 0.35f, 1e-6);
    EXPECT_NEAR(next[3], 0.6f, 1e-6);
    EXPECT_EQ(prev.values, next);
}

TEST(MaskSteadying, AnotherImageShapeIsNotBlended) {
    fx::PreviousMask prev;
    std::vector<float> a(8, 0.f);
    fx::steadyMask(a.data(), 4, 2, prev);
    std::vector<float> b(8, 0.6f);
    fx::steadyMask(b.data(), 2, 4, prev);  // same pixel count, other shape
    EXPECT_EQ(b, std::vector<float>(8, 0.6f));
    EXPECT_EQ(prev.width, 2);
    EXPECT_EQ(prev.height, 4);
}

TEST(PersonRegions, EqualSizesKeepTheEarlierRegionAndCornersDoNotConnect) {
    // Row-major 4 x 3: region A (label 1) top-left, region B touching it only at a corner.
    const std::vector<float> m = {1, 1, 0,
                                  0,  //
                                  0, 0, 1,
                                  1,  //
                                  0, 0, 0, 0};
    std::vector<int32_t> labels, stack;
    const fx::PersonRegion best = fx::labelRegions(m.data(), 4, 3, labels, stack);
    EXPECT_EQ(best.label, 1);
    EXPECT_EQ(best.count, 2);
    EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0}));
}

TEST(PersonRegions, BiggerLaterRegionWinsAndHalfCountsAsPerson) {
    const std::vector<float> m = {0.5f, 0.f, 0.49f,
                                  0.7f,  //
                                  0.f,  0.f, 0.9f,  0.5f};
    std::vector<int32_t> labels, stack;
    const fx::PersonRegion best = fx::labelRegions(m.data(), 4, 2, labels, stack);
    EXPECT_EQ(best.label, 2);
    EXPECT_EQ(best.count, 3);
    EXPECT_EQ(best.minX, 2);
    EXPECT_EQ(best.maxX, 3);
    EXPECT_EQ(best.minY, 0);
    EXPECT_EQ(best.maxY, 1);
}

TEST(PersonRegions, FullFrameRegionNeedsNoRecursion) {
    const std::vector<float> m(256 * 256, 1.f);
    std::vector<int32_t> labels, stack;
    const fx::PersonRegion best = fx::labelRegions(m.data(), 256, 256, labels, stack);
    EXPECT_EQ(best.count, 65536);
    EXPECT_EQ(best.maxX, 255);
    EXPECT_EQ(best.maxY, 255);
}

TEST(PersonGeometry, PersonThresholdIsOneFourHundredthOfTheImage) {
    struct Case {
        int w, h, pixels;
        bool person;
    } cases[] = {{256, 256, 163, false}, {256, 256, 164, true}, {256, 144, 92, false}, {256, 144, 93, true}};
    for (const Case& c : cases) {
        std::vector<float> m(static_cast<size_t>(c.w) * c.h, 0.f);
        for (int i = 0; i < c.pixels; ++i) m[i] = 1.f;  // one run along the top rows
        const Measured r = measure(m, c.w, c.h);
        EXPECT_EQ(r.info.hasPerson, c.person) << c.w << "x" << c.h << " " << c.pixels;
    }
    EXPECT_FALSE(fx::hasAlphaMatte(327, 65536));
    EXPECT_TRUE(fx::hasAlphaMatte(328, 65536));
    EXPECT_FALSE(fx::hasAlphaMatte(184, 256 * 144));
    EXPECT_TRUE(fx::hasAlphaMatte(185, 256 * 144));
}

TEST(PersonGeometry, HeadOfATallRegion) {
    const Measured r = measure(rectMask(256, 256, 100, 155, 40, 199), 256, 256);
    ASSERT_TRUE(r.info.hasPerson);
    EXPECT_FLOAT_EQ(r.info.box[0], 0.390625f);
    EXPECT_FLOAT_EQ(r.info.box[1], 0.21875f);
    EXPECT_FLOAT_EQ(r.info.box[2], 0.609375f);
    EXPECT_FLOAT_EQ(r.info.box[3], 0.84375f);
    EXPECT_FLOAT_EQ(r.info.head[0], 0.5f);
    EXPECT_FLOAT_EQ(r.info.head[1], 0.787109375f);
    EXPECT_FLOAT_EQ(r.info.headRadius, 0.05625f);
}

TEST(PersonGeometry, HeadOfAOneRowRegion) {
    const Measured r = measure(rectMask(256, 256, 20, 219, 100, 100), 256, 256);
    ASSERT_TRUE(r.info.hasPerson);
    EXPECT_FLOAT_EQ(r.info.head[0], 120.f / 256.f);
    EXPECT_FLOAT_EQ(r.info.head[1], 1.f - (100.f + 1.65f + 0.5f) / 256.f);
    EXPECT_FLOAT_EQ(r.info.headRadius, 1.5f / 256.f);
}

TEST(PersonGeometry, HeadComesFromTheTopBandOfALandscapeRegion) {
    // Landscape: band = trunc(0.1 * 50) + 2 = 7 rows, which hold only a narrow
    // neck at columns 60..69 above a much wider body.
    std::vector<float> m = rectMask(256, 144, 40, 119, 57, 99);
    for (int y = 50; y < 57; ++y)
        for (int x = 60; x < 70; ++x) m[y * 256 + x] = 1.f;
    const Measured r = measure(m, 256, 144);
    ASSERT_TRUE(r.info.hasPerson);
    EXPECT_FLOAT_EQ(r.info.head[0], (64.5f + 0.5f) / 256.f);
    // r = min(0.09 * 50, 10 * 0.5) = 4.5; offset = 4.95
    EXPECT_FLOAT_EQ(r.info.headRadius, 4.5f / 144.f);
    EXPECT_FLOAT_EQ(r.info.head[1], 1.f - (50.f + 4.95f + 0.5f) / 144.f);
}

TEST(PersonGeometry, NoPersonGivesTheDefaultPlacement) {
    fx::SubjectInfo info;
    info.box[0] = 0.9f;
    info.head[1] = 0.1f;
    info.headRadius = 0.2f;
    std::vector<float> m(256 * 256, 0.49f);
    std::vector<int32_t> labels, stack;
    const fx::PersonRegion best = fx::labelRegions(m.data(), 256, 256, labels, stack);
    EXPECT_EQ(best.count, 0);
    fx::measurePerson(best, labels.data(), 256, 256, info);
    const fx::SubjectInfo defaults;
    EXPECT_FALSE(info.hasPerson);
    EXPECT_EQ(info.box[0], defaults.box[0]);
    EXPECT_EQ(info.head[1], defaults.head[1]);
    EXPECT_EQ(info.headRadius, defaults.headRadius);
}

TEST(MaskBytes, RoundsClampsAndFlipsRows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        uint8_t byte;
    } cases[] = {{-1.f, 0},  {nan, 0},   {0.f, 0},         {0.5f, 128}, {0.999f, 255},
                 {1.f, 255}, {7.f, 255}, {1.f / 255.f, 1}, {0.25f, 64}};
    for (const Case& c : cases) EXPECT_EQ(fx::maskByte(c.v), c.byte) << c.v;

    const float mask[6] = {1.f,  0.f,
                           0.5f,  // top row
                           0.f,  0.f, 0.f};
    uint8_t out[6];
    fx::maskToBytes(mask, 3, 2, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 0, 0, 255, 0, 128}));
}

}  // namespace
