// e^x over a GCC vector of N doubles, with the same bits on every CPU, vector
// width and system: plain multiplies and adds only, no C library. x = k ln2 +
// r with |r| <= ln2/2, e^r by its Taylor series to r^11 (truncation below
// 1e-14 relative), times 2^k built in the exponent bits; the result is within
// 1e-14 relative of e^x. x is clamped to +-708, which keeps 2^k a normal double:
// beyond it the result is e^+-708 (a float result there is already inf or 0).
// NaN stays NaN. Internal linkage: each kernel path's file has its own copy.
#pragma once
#include <cstdint>
#include <cstring>

namespace fx {
namespace {

template <int N>
struct DoubleLanes {
    typedef double T __attribute__((vector_size(N * sizeof(double))));
    typedef uint64_t Bits __attribute__((vector_size(N * sizeof(double))));
};

// Runs a statement for each of K vectors; fully unrolled, so each step of the
// exponential covers all K before the next and K independent chains are in
// flight (one alone leaves the pipes waiting on its latency).
#define ORBFX_EACH_OF(K) _Pragma("GCC unroll 16") for (int k = 0; k < K; ++k)

// e^d[k] in place for K vectors of N doubles.
template <int N, int K>
__attribute__((always_inline)) inline void expOfEachDoubles(typename DoubleLanes<N>::T (&d)[K]) {
    typedef typename DoubleLanes<N>::T D;
    const double shift = 0x1.8p52;  // adding it rounds to an integer held in the low bits
    D kd[K], r[K], r2[K], r4[K], p[K];
    ORBFX_EACH_OF(K) {
        // Both comparisons are false for NaN, which passes through.
        d[k] = d[k] > 708.0 ? D{} + 708.0 : d[k];
        d[k] = d[k] < -708.0 ? D{} - 708.0 : d[k];
    }
    ORBFX_EACH_OF(K) kd[k] = d[k] * 0x1.71547652b82fep0 + shift;
    ORBFX_EACH_OF(K) {
        const D n = kd[k] - shift;
        r[k] = (d[k] - n * 0x1.62e42fefa3800p-1) - n * 0x1.ef35793c76730p-45;  // ln2 in two parts, n ln2hi exact
    }
    // Estrin's scheme: pairs, then powers r^2, r^4, r^8, so the chain of
    // dependent operations is a third of Horner's.
    ORBFX_EACH_OF(K) {
        r2[k] = r[k] * r[k];
        r4[k] = r2[k] * r2[k];
    }
    ORBFX_EACH_OF(K) {
        const D p01 = r[k] + 1.0, p23 = r[k] * (1.0 / 6.0) + 0.5;
        const D p45 = r[k] * (1.0 / 120.0) + 1.0 / 24.0, p67 = r[k] * (1.0 / 5040.0) + 1.0 / 720.0;
        p[k] = (p01 + p23 * r2[k]) + (p45 + p67 * r2[k]) * r4[k];
    }
    ORBFX_EACH_OF(K) {
        const D p89 = r[k] * (1.0 / 362880.0) + 1.0 / 40320.0, p1011 = r[k] * (1.0 / 39916800.0) + 1.0 / 3628800.0;
        p[k] = p[k] + (p89 + p1011 * r2[k]) * (r4[k] * r4[k]);
    }
    ORBFX_EACH_OF(K) {
        typename DoubleLanes<N>::Bits scaleBits;
        std::memcpy(&scaleBits, &kd[k], sizeof scaleBits);
        scaleBits = (scaleBits + 1023u) << 52;
        D scale;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        d[k] = p[k] * scale;
    }
}

template <int N>
__attribute__((always_inline)) inline typename DoubleLanes<N>::T expOfDoubles(typename DoubleLanes<N>::T d) {
    typename DoubleLanes<N>::T one[1] = {d};
    expOfEachDoubles<N, 1>(one);
    return one[0];
}

}  // namespace
}  // namespace fx
