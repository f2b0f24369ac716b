// Element-wise bodies over a GCC vector of W floats. Every lane computes
// exactly the scalar formula and the tail runs the same formula one element
// at a time, so every width gives the same bits. Internal linkage: each
// kernel path's file instantiates its own copy with its own target flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "nn/model.h"
#include "nn/ops/kernel_table.h"

namespace fx {
namespace {

template <int W>
struct Lanes {
    typedef float T __attribute__((vector_size(W * sizeof(float))));
    static T load(const float* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(float* p, T v) { std::memcpy(p, &v, sizeof v); }
    static T set1(float s) { return T{} + s; }
};

// Calls step(width, i) for [i, end): full vectors of W lanes, then the rest
// at half the width and so on down to 4 lanes, then single elements (width
// 1). Tails of 8 or 12 channels thus stay vectors on the wide paths.
template <int W, class Step>
void eachVector(size_t i, size_t end, Step& step) {
    for (; i + W <= end; i += W) step(std::integral_constant<int, W>(), i);
    if constexpr (W > 4)
        eachVector<W / 2>(i, end, step);
    else
        for (; i < end; ++i) step(std::integral_constant<int, 1>(), i);
}

// One formula for scalars and vectors: the comparisons select whole lanes.
struct ReluFn {
    template <class T>
    static T apply(T x, T zero) {
        return x > 0.0f ? x : zero;
    }
};

struct Relu6Fn {
    template <class T>
    static T apply(T x, T zero) {
        return x < 0.0f ? zero : (x > 6.0f ? zero + 6.0f : x);
    }
};

struct HardSwishFn {
    template <class T>
    static T apply(T x, T zero) {
        T t = x + 3.0f;
        t = t < 0.0f ? zero : (t > 6.0f ? zero + 6.0f : t);
        return (x * t) * 0.16666667f;
    }
};

template <int W, class Fn>
void mapWith(const float* in, float* out, size_t n) {
    typedef Lanes<W> L;
    size_t i = 0;
    for (; i + W <= n; i += W) L::store(out + i, Fn::apply(L::load(in + i), typename L::T{}));
    for (; i < n; ++i) out[i] = Fn::apply(in[i], 0.0f);
}

// HardSwish, Relu, Relu6; in may equal out.
template <int W>
void mapKind(int32_t kind, const float* in, float* out, size_t n) {
    switch (kind) {
    case HardSwish:
        mapWith<W, HardSwishFn>(in, out, n);
        break;
    case Relu:
        mapWith<W, ReluFn>(in, out, n);
        break;
    case Relu6:
        mapWith<W, Relu6Fn>(in, out, n);
        break;
    default:
        break;
    }
}

// out = a op b over `pixels` rows of c values; an input that is not full is a
// per-channel vector read at the channel index.
template <int W, bool FullA, bool FullB, bool Multiply>
void combineRows(const float* a, const float* b, float* out, size_t pixels, size_t c) {
    for (size_t p = 0; p < pixels; ++p) {
        const size_t row = p * c;
        const float* ra = FullA ? a + row : a;
        const float* rb = FullB ? b + row : b;
        float* ro = out + row;
        auto step = [&](auto width, size_t ch) {
            constexpr int N = decltype(width)::value;
            if constexpr (N == 1) {
                ro[ch] = Multiply ? ra[ch] * rb[ch] : ra[ch] + rb[ch];
            } else {
                typedef Lanes<N> L;
                const typename L::T x = L::load(ra + ch), y = L::load(rb + ch);
                L::store(ro + ch, Multiply ? x * y : x + y);
            }
        };
        eachVector<W>(0, c, step);
    }
}

template <int W, bool Multiply>
void combineWith(const float* a, bool fullA, const float* b, bool fullB, float* out, size_t pixels, size_t c) {
    if (fullA && fullB)
        combineRows<W, true, true, Multiply>(a, b, out, 1, pixels * c);
    else if (fullA)
        combineRows<W, true, false, Multiply>(a, b, out, pixels, c);
    else if (fullB)
        combineRows<W, false, true, Multiply>(a, b, out, pixels, c);
    else
        combineRows<W, false, false, Multiply>(a, b, out, pixels, c);
}

// Add or Mul of `pixels` rows of c channels.
template <int W>
void combineKind(int32_t kind, const float* a, bool fullA, const float* b, bool fullB, float* out, size_t pixels,
                 size_t c) {
    if (kind == Mul)
        combineWith<W, true>(a, fullA, b, fullB, out, pixels, c);
    else
        combineWith<W, false>(a, fullA, b, fullB, out, pixels, c);
}

// Per-channel sums over `pixels` rows of c values, each channel in pixel order.
template <int W>
void sumPixels(const float* in, size_t pixels, int c, float* sum) {
    auto step = [&](auto width, size_t ch) {
        constexpr int N = decltype(width)::value;
        if constexpr (N == 1) {
            float acc = 0.0f;
            for (size_t p = 0; p < pixels; ++p) acc = acc + in[p * c + ch];
            sum[ch] = acc;
        } else {
            typedef Lanes<N> L;
            typename L::T acc = L::set1(0.0f);
            for (size_t p = 0; p < pixels; ++p) acc = acc + L::load(in + p * c + ch);
            L::store(sum + ch, acc);
        }
    };
    eachVector<W>(0, static_cast<size_t>(c), step);
}

// One output row of a bilinear resize: for each tap, the C channels of the
// four source pixels blended as
// ((v00 * wy0) * wx0 + (v01 * wy0) * wx1) + (v10 * wy1) * wx0) + (v11 * wy1) * wx1.
template <int W>
void bilinearRow(const float* row0, const float* row1, float wy0, float wy1, const ResizeTap* taps, int count, int c,
                 float* out) {
    for (int k = 0; k < count; ++k, out += c) {
        const ResizeTap& t = taps[k];
        const float* v00 = row0 + static_cast<size_t>(t.i0) * c;
        const float* v01 = row0 + static_cast<size_t>(t.i1) * c;
        const float* v10 = row1 + static_cast<size_t>(t.i0) * c;
        const float* v11 = row1 + static_cast<size_t>(t.i1) * c;
        const float wx0 = t.w0, wx1 = t.w1;
        auto step = [&](auto width, size_t ch) {
            constexpr int N = decltype(width)::value;
            if constexpr (N == 1) {
                out[ch] = (((v00[ch] * wy0) * wx0 + (v01[ch] * wy0) * wx1) + (v10[ch] * wy1) * wx0) +
                          (v11[ch] * wy1) * wx1;
            } else {
                typedef Lanes<N> L;
                L::store(out + ch, (((L::load(v00 + ch) * wy0) * wx0 + (L::load(v01 + ch) * wy0) * wx1) +
                                    (L::load(v10 + ch) * wy1) * wx0) +
                                       (L::load(v11 + ch) * wy1) * wx1);
            }
        };
        eachVector<W>(0, static_cast<size_t>(c), step);
    }
}

}  // namespace
}  // namespace fx
