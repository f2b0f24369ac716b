// Portable 4-lane float vector (GCC/Clang vector extension). Internal linkage:
// the wider paths are compiled in other files with other target flags.
//
// The rule for vectors in the kernels: arithmetic and comparisons are written
// once, with the vector extension's operators (+, *, <, ?:), which work on
// every width's type (__m256 and __m512 are such vectors too) and, built
// without FMA, round each operation alone. A struct here holds only what the
// operators cannot say and that differs per instruction set: loads and stores
// of whole and of partial vectors (loadN, storeN), an exact broadcast (set1),
// and the register budget of the convolution tiles. Bodies whose tails narrow
// instead of masking (element-wise, transposed dots) need none of that and
// take the bare vector of W floats, Lanes<W> in nn/ops/elementwise_body.h.
#pragma once
#include <cstring>

namespace fx {
namespace {

struct Vec4 {
    typedef float T __attribute__((vector_size(16)));
    static constexpr int N = 4;
    static constexpr int kAccumulators = 12;
    static constexpr int kMaxTile = 3;

    static T load(const float* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static T loadN(const float* p, int n) {
        T v = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) v[i] = p[i];
        return v;
    }
    static void store(float* p, T v) { std::memcpy(p, &v, sizeof v); }
    static void storeN(float* p, T v, int n) {
        for (int i = 0; i < n; ++i) p[i] = v[i];
    }
    static T set1(float s) { return T{s, s, s, s}; }
};

}  // namespace
}  // namespace fx
