// Portable 4-lane float vector (GCC/Clang vector extension). Internal linkage:
// the wider paths are compiled in other files with other target flags.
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
    static T add(T a, T b) { return a + b; }
    static T mul(T a, T b) { return a * b; }
};

}  // namespace
}  // namespace fx
