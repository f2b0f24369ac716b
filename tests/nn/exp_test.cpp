// The exponential behind Sigmoid and the analysis: correctly rounded on a
// sweep of floats, the same bits in every lane and width, the edges, and the
// double form's accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "nn/ops/elementwise_body.h"
#include "nn/portable_exp.h"
#include "nn_test_util.h"

namespace fx::test {
namespace {

float correctlyRounded(float x) { return static_cast<float>(std::exp(static_cast<long double>(x))); }

// Every 61st float from -104 (e^x below the smallest subnormal) to 89 (above
// the largest float), about 2 million values across the whole range.
TEST(Exp, CorrectlyRoundedOverTheFloatRange) {
    int wrong = 0;
    float firstWrong = 0.0f;
    auto check = [&](float x) {
        if (bits(expLanes(x)) != bits(correctlyRounded(x)) && wrong++ == 0) firstWrong = x;
    };
    for (uint32_t u = bits(0.0f); u < bits(89.0f); u += 61) {
        float x;
        std::memcpy(&x, &u, sizeof x);
        check(x);
        check(-x);
    }
    for (uint32_t u = bits(89.0f); u < bits(104.0f); u += 61) {
        float x;
        std::memcpy(&x, &u, sizeof x);
        check(-x);
    }
    EXPECT_EQ(wrong, 0) << "first at x = " << firstWrong;
}

TEST(Exp, LanesGiveTheScalarBits) {
    typedef Lanes<16>::T V16;
    for (float base : {-103.5f, -20.25f, -0.3466f, 0.0f, 1e-8f, 0.5f, 44.0f, 88.72f}) {
        V16 x;
        for (int i = 0; i < 16; ++i) x[i] = base + 0.0137f * static_cast<float>(i);
        const V16 y = expLanes(x);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(bits(y[i]), bits(expLanes(x[i]))) << x[i];
    }
}

TEST(Exp, Edges) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(expLanes(0.0f), 1.0f);
    EXPECT_EQ(expLanes(-0.0f), 1.0f);
    EXPECT_EQ(expLanes(88.8f), inf);  // past the largest float
    EXPECT_EQ(expLanes(1e30f), inf);
    EXPECT_EQ(expLanes(inf), inf);
    EXPECT_EQ(expLanes(-104.0f), 0.0f);  // below half the smallest subnormal
    EXPECT_EQ(expLanes(-inf), 0.0f);
    EXPECT_EQ(expLanes(-100.0f), correctlyRounded(-100.0f));  // a subnormal
    EXPECT_TRUE(std::isnan(expLanes(std::numeric_limits<float>::quiet_NaN())));
}

TEST(PortableExp, FloatIsTheKernelsExpAndDoubleIsWithinTheSeriesError) {
    for (float x = -110.0f; x < 110.0f; x += 0.173f) EXPECT_EQ(bits(portableExp(x)), bits(expLanes(x))) << x;
    double worst = 0.0, worstAt = 0.0;
    for (double x = -700.0; x < 700.0; x += 0.0731) {
        const long double exact = std::exp(static_cast<long double>(x));
        const double error = static_cast<double>(std::fabs((portableExp(x) - exact) / exact));
        if (error > worst) worst = error, worstAt = x;
    }
    EXPECT_LT(worst, 1e-14) << "at x = " << worstAt;
    EXPECT_EQ(portableExp(0.0), 1.0);
    EXPECT_EQ(portableExp(800.0), portableExp(708.0));  // clamped, finite
    EXPECT_EQ(portableExp(-800.0), portableExp(-708.0));
    EXPECT_TRUE(std::isnan(portableExp(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace fx::test
