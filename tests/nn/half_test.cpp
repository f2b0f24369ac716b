/*
 * Checks the widening of half floats to float over all 65536 bit patterns. Values other than NaN
 * are compared by bits with exact double arithmetic when finite and, where the CPU has F16C, with
 * the hardware conversion. NaNs have their own test, since the result is one fixed pattern per
 * sign.
 */
#include "nn/half.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nn_test_util.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBFX_TEST_F16C 1
// The attribute enables F16C for this function alone, so it may be called only after the CPU check
// at run time.
__attribute__((target("f16c"))) static float hardwareWiden(uint16_t h) { return _cvtsh_ss(h); }
#endif

namespace {

using fx::test::bits;

// Independent reference: exact arithmetic in double, then one (exact) narrowing.
float referenceWiden(uint16_t h) {
    // Finite values only. 0x3C00 has e = 15 and m = 0, giving 1024 * 2^-10 = 1; e = 0 marks
    // subnormals, which have no implicit 1024.
    const int e = (h >> 10) & 31, m = h & 1023;
    const double mag = e == 0 ? std::ldexp(double(m), -24) : std::ldexp(double(m + 1024), e - 25);
    return static_cast<float>((h & 0x8000) ? -mag : mag);
}

bool isHalfNan(uint16_t h) { return ((h >> 10) & 31) == 31 && (h & 1023) != 0; }

TEST(HalfToFloat, EveryNonNanValueMatchesStandardWidening) {
#if defined(ORBFX_TEST_F16C)
    const bool haveF16c = __builtin_cpu_supports("f16c");
#else
    const bool haveF16c = false;
#endif
    // The counter is wider than 16 bits because a uint16_t would wrap before reaching 65536.
    for (uint32_t i = 0; i < 65536; ++i) {
        const uint16_t h = static_cast<uint16_t>(i);
        if (isHalfNan(h)) continue;
        const uint32_t got = bits(fx::halfToFloat(h));
        if (((h >> 10) & 31) != 31) {
            ASSERT_EQ(got, bits(referenceWiden(h))) << "h=" << std::hex << i;
        }
#if defined(ORBFX_TEST_F16C)
        if (haveF16c) {
            ASSERT_EQ(got, bits(hardwareWiden(h))) << "h=" << std::hex << i;
        }
#endif
    }
    if (!haveF16c) GTEST_SKIP() << "no F16C: checked against the double reference only";
}

TEST(HalfToFloat, NanBecomesQuietNanWithSign) {
    for (uint32_t i = 0; i < 65536; ++i) {
        const uint16_t h = static_cast<uint16_t>(i);
        if (!isHalfNan(h)) continue;
        ASSERT_EQ(bits(fx::halfToFloat(h)), (h & 0x8000) ? 0xFFC00000u : 0x7FC00000u) << std::hex << i;
    }
}

TEST(HalfToFloat, SpecialValues) {
    EXPECT_EQ(fx::halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(fx::halfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    // Compared by bits because -0 == 0 would hide a lost sign.
    EXPECT_EQ(bits(fx::halfToFloat(0x8000)), 0x80000000u);
    EXPECT_EQ(fx::halfToFloat(0x7C00), INFINITY);
    EXPECT_EQ(fx::halfToFloat(0xFC00), -INFINITY);
    EXPECT_EQ(bits(fx::halfToFloat(0x7E00)), 0x7FC00000u);
    EXPECT_EQ(fx::halfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(fx::halfToFloat(0x7BFF), 65504.0f);
}

}  // namespace
