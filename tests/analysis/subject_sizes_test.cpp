// The subject stages' image sizes, out to viewports no host will send.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "analysis/subject_sizes.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(SubjectSizes, MaskSizeStaysWithin1280AtEveryExtreme) {
    const struct {
        int32_t w, h, maskW, maskH;
    } cases[] = {
        {1920, 1080, 1280, 720},
        {0, 0, 1, 1},
        {-5, 7, 1, 7},
        {1700000, 2000000, 1088, 1280},  // width x 1280 needs 64 bits
        {2000000, 1700000, 1280, 1088},
        {kMax, kMax, 1280, 1280},
        {1, kMax, 1, 1280},
        {kMax, 1, 1280, 1},
        {kMax - 1, kMax, 1279, 1279},
    };
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        fx::maskOutputSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.maskW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.maskH) << c.w << "x" << c.h;
    }
}

TEST(SubjectSizes, NetworkHeightAtExtremes) {
    EXPECT_EQ(fx::networkHeightFor(kMax, kMax), fx::kSquareNetworkHeight);
    EXPECT_EQ(fx::networkHeightFor(kMax, 1), fx::kLandscapeNetworkHeight);
    EXPECT_EQ(fx::networkHeightFor(0, 0), fx::kSquareNetworkHeight);
    EXPECT_EQ(fx::networkHeightFor(13, 10), fx::kLandscapeNetworkHeight);
}

}  // namespace
