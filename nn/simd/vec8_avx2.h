// 8-lane AVX2 vector (the rule for vector code: nn/simd/vec4.h); include
// only from files compiled with -mavx2.
#pragma once
#include <immintrin.h>

namespace fx {
namespace {

struct Vec8Avx2 {
    typedef __m256 T;
    static constexpr int N = 8;
    static constexpr int kAccumulators = 12;
    static constexpr int kMaxTile = 3;

    static __m256i laneMask(int n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static T load(const float* p) { return _mm256_loadu_ps(p); }
    static T loadN(const float* p, int n) { return _mm256_maskload_ps(p, laneMask(n)); }
    static void store(float* p, T v) { _mm256_storeu_ps(p, v); }
    static void storeN(float* p, T v, int n) { _mm256_maskstore_ps(p, laneMask(n), v); }
    static T set1(float s) { return _mm256_set1_ps(s); }
};

}  // namespace
}  // namespace fx
