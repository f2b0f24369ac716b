// Dot products of a transposed convolution over GCC vectors of W floats, one
// input pixel per lane. Blocks of W pixels x W channels are loaded as rows and
// transposed in registers, so a channel of W pixels is one vector; each dot is
// then 0 plus one product per input channel in channel order, the formula of
// the plain loop, and every width gives the same bits. Internal linkage: each
// path's file instantiates its own copy.
#pragma once
#include <cstddef>
#include <utility>

#include "nn/ops/elementwise_body.h"

namespace fx {
namespace {

// Lane j of the first output of a butterfly stage over rows i and i + h takes
// row i's lane j when bit h of j is clear, else row (i + h)'s lane j - h; the
// second output the mirror. After the stages h = 1, 2, ... W/2, row i holds
// column i.
constexpr int butterflyLow(int w, int h, int j) { return (j & h) == 0 ? j : w + (j ^ h); }
constexpr int butterflyHigh(int w, int h, int j) { return (j & h) == 0 ? (j ^ h) : w + j; }

template <int W, int H, size_t... J>
ORBFX_INLINE void butterflyStage(typename Lanes<W>::T (&v)[W], std::index_sequence<J...>) {
#pragma GCC unroll 16
    for (int i = 0; i < W; ++i) {
        if (i & H) continue;
        const typename Lanes<W>::T a = v[i], b = v[i + H];
        v[i] = __builtin_shufflevector(a, b, butterflyLow(W, H, J)...);
        v[i + H] = __builtin_shufflevector(a, b, butterflyHigh(W, H, J)...);
    }
}

template <int W, int H = 1>
ORBFX_INLINE void transposeSquare(typename Lanes<W>::T (&v)[W]) {
    if constexpr (H < W) {
        butterflyStage<W, H>(v, std::make_index_sequence<W>());
        transposeSquare<W, 2 * H>(v);
    }
}

// Lanes 0, W, 1, W + 1, ... of (x, y): the first half of the two interleaved,
// and the second.
template <class T, size_t... J>
ORBFX_INLINE T interleaveLow(T x, T y, std::index_sequence<J...>) {
    constexpr size_t W = sizeof...(J);
    return __builtin_shufflevector(x, y, ((J % 2) * W + J / 2)...);
}

template <class T, size_t... J>
ORBFX_INLINE T interleaveHigh(T x, T y, std::index_sequence<J...>) {
    constexpr size_t W = sizeof...(J);
    return __builtin_shufflevector(x, y, ((J % 2) * W + W / 2 + J / 2)...);
}

// R weight rows (w, cin floats each) over W pixels from x (cin floats apart).
template <int W, int R>
void transposedDotBlock(const float* x, const float* w, int cin, float* dots, int dotStride) {
    typedef Lanes<W> L;
    typename L::T acc[R];
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r) acc[r] = L::set1(0.0f);
    for (int c0 = 0; c0 < cin; c0 += W) {
        typename L::T column[W];
#pragma GCC unroll 16
        for (int p = 0; p < W; ++p) column[p] = L::load(x + static_cast<ptrdiff_t>(p) * cin + c0);
        transposeSquare<W>(column);
#pragma GCC unroll 16
        for (int ci = 0; ci < W; ++ci)
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r) acc[r] = acc[r] + column[ci] * w[r * cin + c0 + ci];
    }
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r) L::store(dots + r * dotStride, acc[r]);
}

template <int W, int R>
void transposedDotRows(const float* x, int pixels, const float* w, int cin, float* dots, int dotStride) {
    int p = 0;
    if (cin % W == 0)
        for (; p + W <= pixels; p += W)
            transposedDotBlock<W, R>(x + static_cast<ptrdiff_t>(p) * cin, w, cin, dots + p, dotStride);
    for (; p < pixels; ++p)
        for (int r = 0; r < R; ++r) {
            float acc = 0.0f;
            for (int ci = 0; ci < cin; ++ci) acc = acc + x[static_cast<ptrdiff_t>(p) * cin + ci] * w[r * cin + ci];
            dots[r * dotStride + p] = acc;
        }
}

template <int W>
void interleaveWithBias(const float* a, const float* b, float bias, int n, float* out) {
    typedef Lanes<W> L;
    int i = 0;
    for (; i + W <= n; i += W) {
        const typename L::T x = L::load(a + i) + bias, y = L::load(b + i) + bias;
        L::store(out + 2 * i, interleaveLow(x, y, std::make_index_sequence<W>()));
        L::store(out + 2 * i + W, interleaveHigh(x, y, std::make_index_sequence<W>()));
    }
    for (; i < n; ++i) {
        out[2 * i] = bias + a[i];
        out[2 * i + 1] = bias + b[i];
    }
}

// dots[d * dotStride + p] for weight rows d < rows and pixels p < pixels.
template <int W>
void transposedDots(const float* x, int pixels, const float* w, int cin, int rows, float* dots, int dotStride) {
    int d = 0;
    for (; d + 4 <= rows; d += 4)
        transposedDotRows<W, 4>(x, pixels, w + static_cast<ptrdiff_t>(d) * cin, cin,
                                dots + static_cast<ptrdiff_t>(d) * dotStride, dotStride);
    for (; d < rows; ++d)
        transposedDotRows<W, 1>(x, pixels, w + static_cast<ptrdiff_t>(d) * cin, cin,
                                dots + static_cast<ptrdiff_t>(d) * dotStride, dotStride);
}

}  // namespace
}  // namespace fx
