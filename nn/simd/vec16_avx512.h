// 16-lane AVX-512F vector (the rule for vector code: nn/simd/vec4.h);
// include only from files compiled with -mavx512f.
#pragma once
#include <immintrin.h>

namespace fx {
namespace {

struct Vec16Avx512 {
    typedef __m512 T;
    static constexpr int N = 16;
    static constexpr int kAccumulators = 24;
    static constexpr int kMaxTile = 4;

    static __mmask16 laneMask(int n) { return static_cast<__mmask16>((1u << n) - 1u); }
    static T load(const float* p) { return _mm512_loadu_ps(p); }
    static T loadN(const float* p, int n) { return _mm512_maskz_loadu_ps(laneMask(n), p); }
    static void store(float* p, T v) { _mm512_storeu_ps(p, v); }
    static void storeN(float* p, T v, int n) { _mm512_mask_storeu_ps(p, laneMask(n), v); }
    static T set1(float s) { return _mm512_set1_ps(s); }
};

}  // namespace
}  // namespace fx
