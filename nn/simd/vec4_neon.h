// 4-lane NEON vector for 64-bit ARM (the rule for vector code: nn/simd/vec4.h).
// The lanes are the generic path's; the difference is the register budget.
// AArch64 has 32 vector registers where x86-64 has 16, but without fused
// multiply-add every product needs a register of its own before its add, and
// each pixel's input a register for the by-lane multiply: 15 accumulators,
// 3 weight vectors, 5 inputs and the products fill the 32. With GCC 12, 16 or
// more accumulators spill to the stack inside the inner loop (2 to 18 stack
// loads and stores per input channel); 15 keep every tile in registers and
// take 2.73 instructions per multiply and add in the 3 x 5 tile, against 2.83
// for the generic path's 3 x 4.
#pragma once
#include <arm_neon.h>

namespace fx {
namespace {

struct Vec4Neon {
    typedef float32x4_t T;
    static constexpr int N = 4;
    static constexpr int kAccumulators = 15;
    static constexpr int kMaxTile = 3;

    static T load(const float* p) { return vld1q_f32(p); }
    static T loadN(const float* p, int n) {
        T v = vdupq_n_f32(0.0f);
        for (int i = 0; i < n; ++i) v[i] = p[i];
        return v;
    }
    static void store(float* p, T v) { vst1q_f32(p, v); }
    static void storeN(float* p, T v, int n) {
        for (int i = 0; i < n; ++i) p[i] = v[i];
    }
    static T set1(float s) { return vdupq_n_f32(s); }
};

}  // namespace
}  // namespace fx
