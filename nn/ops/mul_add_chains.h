// The arithmetic ceiling of one vector width: independent chains of separately
// rounded multiplies, and of adds, as the kernels issue them (no FMA). The two
// kinds run on separate pipes, so a kernel that mixes them can reach the sum
// of both rates. Internal linkage: each kernel path's file has its own copy.
#pragma once

namespace fx {
namespace {

// Enough chains to cover the latency on two pipes, few enough for 16 registers.
constexpr int kChains = 8;

// Runs `rounds` rounds of kChains multiplies (or adds) per lane and returns
// the number of float operations. The operands come from `seed`, so nothing
// folds away, and the result goes back to seed[2].
template <class V, bool Multiply>
double runChains(long rounds, float* seed) {
    typedef typename V::T VT;
    const VT operand = V::set1(Multiply ? seed[0] : seed[1]);
    VT c[kChains];
    for (int i = 0; i < kChains; ++i) c[i] = V::set1(1.0f + static_cast<float>(i));
    for (long r = 0; r < rounds; ++r) {
#pragma GCC unroll 8
        for (int i = 0; i < kChains; ++i) c[i] = Multiply ? c[i] * operand : c[i] + operand;
    }
    VT sum = c[0];
    for (int i = 1; i < kChains; ++i) sum = sum + c[i];
    float lanes[V::N];
    V::store(lanes, sum);
    seed[2] = lanes[0];
    return static_cast<double>(rounds) * kChains * V::N;
}

}  // namespace
}  // namespace fx
