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

template <int N>
__attribute__((always_inline)) inline typename DoubleLanes<N>::T expOfDoubles(typename DoubleLanes<N>::T d) {
    typedef typename DoubleLanes<N>::T D;
    // Both comparisons are false for NaN, which passes through.
    d = d > 708.0 ? D{} + 708.0 : d;
    d = d < -708.0 ? D{} - 708.0 : d;
    const double shift = 0x1.8p52;  // adding it rounds to an integer held in the low bits
    const D kd = d * 0x1.71547652b82fep0 + shift;
    const D k = kd - shift;
    const D r = (d - k * 0x1.62e42fefa3800p-1) - k * 0x1.ef35793c76730p-45;  // ln2 in two parts, k ln2hi exact
    // Estrin's scheme: pairs, then powers r^2, r^4, r^8, so the chain of
    // dependent operations is a third of Horner's.
    const D r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const D p01 = r + 1.0, p23 = r * (1.0 / 6.0) + 0.5, p45 = r * (1.0 / 120.0) + 1.0 / 24.0;
    const D p67 = r * (1.0 / 5040.0) + 1.0 / 720.0, p89 = r * (1.0 / 362880.0) + 1.0 / 40320.0;
    const D p1011 = r * (1.0 / 39916800.0) + 1.0 / 3628800.0;
    const D p = ((p01 + p23 * r2) + (p45 + p67 * r2) * r4) + (p89 + p1011 * r2) * r8;
    typename DoubleLanes<N>::Bits scaleBits;
    std::memcpy(&scaleBits, &kd, sizeof kd);
    scaleBits = (scaleBits + 1023u) << 52;
    D scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return p * scale;
}

}  // namespace
}  // namespace fx
