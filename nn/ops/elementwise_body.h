// Element-wise bodies over a GCC vector of W floats. Every lane computes
// exactly the scalar formula and the tail runs the same formula one element
// at a time, so every width gives the same bits. Internal linkage: each
// kernel path's file instantiates its own copy with its own target flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "nn/model.h"
#include "nn/ops/exp_body.h"
#include "nn/ops/kernel_table.h"

// Full inlining keeps a kernel's accumulators in registers across the calls below.
#define ORBFX_INLINE __attribute__((always_inline)) inline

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

// e^x of one float, or of a vector of floats whose double lanes fit the same
// register width (nn/ops/exp_body.h), rounded once to float: the correctly
// rounded float unless e^x lies within 1e-14 relative of a midpoint between two.
template <int N>
__attribute__((always_inline)) inline typename Lanes<N>::T expOf(typename Lanes<N>::T x) {
    typedef typename DoubleLanes<N>::T D;
    return __builtin_convertvector(expOfDoubles<N>(__builtin_convertvector(x, D)), typename Lanes<N>::T);
}

// A scalar goes through a one-lane vector; a vector of W floats through two
// halves, so each half's doubles fill one register of the vector's width.
inline float expLanes(float x) { return expOf<1>(Lanes<1>::T{x})[0]; }

template <size_t Offset, size_t... I>
std::index_sequence<(Offset + I)...> offsetSequence(std::index_sequence<I...>) {
    return {};
}

template <class T, size_t... Lo, size_t... Hi>
T expHalves(T x, std::index_sequence<Lo...>, std::index_sequence<Hi...>) {
    constexpr int half = sizeof...(Lo);
    const typename Lanes<half>::T lo = expOf<half>(__builtin_shufflevector(x, x, Lo...));
    const typename Lanes<half>::T hi = expOf<half>(__builtin_shufflevector(x, x, Hi...));
    return __builtin_shufflevector(lo, hi, Lo..., Hi...);
}

template <class T>
T expLanes(T x) {
    constexpr size_t half = sizeof(T) / sizeof(float) / 2;
    return expHalves(x, std::make_index_sequence<half>(), offsetSequence<half>(std::make_index_sequence<half>()));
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

struct SigmoidFn {
    template <class T>
    static T apply(T x, T) {
        return 1.0f / (expLanes(-x) + 1.0f);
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

// Sigmoid of K vectors of W floats, the exponentials of their halves in
// lockstep (nn/ops/exp_body.h); each lane's bits are SigmoidFn's.
template <int W, int K>
ORBFX_INLINE void sigmoidOfEach(const float* in, float* out) {
    constexpr int H = W / 2;
    typedef typename Lanes<H>::T Half;
    typedef typename DoubleLanes<H>::T D;
    D d[2 * K];
    ORBFX_EACH_OF(2 * K) d[k] = __builtin_convertvector(-Lanes<H>::load(in + k * H), D);
    expOfEachDoubles<H, 2 * K>(d);
    ORBFX_EACH_OF(2 * K) Lanes<H>::store(out + k * H, 1.0f / (__builtin_convertvector(d[k], Half) + 1.0f));
}

template <int W>
void mapSigmoid(const float* in, float* out, size_t n) {
    constexpr int K = 4;  // eight chains of doubles: past that the registers spill
    size_t i = 0;
    for (; i + K * W <= n; i += K * W) sigmoidOfEach<W, K>(in + i, out + i);
    mapWith<W, SigmoidFn>(in + i, out + i, n - i);
}

// HardSwish, Relu, Relu6, Sigmoid; in may equal out.
template <int W>
void mapKind(OpKind kind, const float* in, float* out, size_t n) {
    switch (kind) {
        case OpKind::HardSwish: mapWith<W, HardSwishFn>(in, out, n); break;
        case OpKind::Relu: mapWith<W, ReluFn>(in, out, n); break;
        case OpKind::Relu6: mapWith<W, Relu6Fn>(in, out, n); break;
        case OpKind::Sigmoid: mapSigmoid<W>(in, out, n); break;
        default: break;
    }
}

// A float, or a GCC vector of N floats, at p.
template <class T>
T loadAs(const float* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void storeAs(float* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

template <int N>
struct LaneType {
    typedef typename Lanes<N>::T T;
};

template <>
struct LaneType<1> {
    typedef float T;
};

// act 1: Relu; act 2: Relu6; others: unchanged.
template <class T>
T activateAs(int32_t act, T v) {
    if (act == ActRelu) return ReluFn::apply(v, T{});
    if (act == ActRelu6) return Relu6Fn::apply(v, T{});
    return v;
}

// The operation of one fused step (nn/ops/fused_steps.h) as a function
// object: op(v, other) is the step's result for the running value v, a float
// or a vector of floats; other() loads the step's other input at the same
// index, for Add and Mul, which keep their operand order.
template <class Fn>
struct FusedMap {
    template <class T, class Other>
    ORBFX_INLINE T operator()(T v, Other) const {
        return Fn::apply(v, T{});
    }
};

template <bool Multiply, int32_t Act>
struct FusedCombine {
    bool valueFirst;
    template <class T, class Other>
    ORBFX_INLINE T operator()(T v, Other other) const {
        const T b = other();
        const T x = valueFirst ? v : b, y = valueFirst ? b : v;
        return activateAs(Act, Multiply ? x * y : x + y);
    }
};

template <bool Multiply, class Body>
ORBFX_INLINE void withCombine(const FusedStep& f, Body& body) {
    if (f.activation == ActRelu)
        body(FusedCombine<Multiply, ActRelu>{f.valueFirst});
    else if (f.activation == ActRelu6)
        body(FusedCombine<Multiply, ActRelu6>{f.valueFirst});
    else
        body(FusedCombine<Multiply, ActNone>{f.valueFirst});
}

// The one place a fused step's kind is looked at: calls body(op) with the
// step's operation as a type, so a kernel branches once per step and runs
// its loop over values inside.
template <class Body>
ORBFX_INLINE void withFusedOp(const FusedStep& f, Body body) {
    switch (f.kind) {
        case FusedKind::Relu: return body(FusedMap<ReluFn>{});
        case FusedKind::Relu6: return body(FusedMap<Relu6Fn>{});
        case FusedKind::HardSwish: return body(FusedMap<HardSwishFn>{});
        case FusedKind::Add: return withCombine<false>(f, body);
        case FusedKind::Mul: return withCombine<true>(f, body);
        case FusedKind::None: return;  // the plan fuses no such step
    }
}

// Stores the values of elements at, at + 1, ... (one per lane of T) unless
// only the fused steps read them, then carries them through those steps.
template <class T>
ORBFX_INLINE void storeThroughSteps(const FusedSteps& then, float* out, size_t at, T v) {
    if (then.count == 0 || then.storeHead) storeAs(out + at, v);
    for (int s = 0; s < then.count; ++s) {
        const FusedStep& f = then.step[s];
        withFusedOp(f, [&](auto op) { v = op(v, [&] { return loadAs<T>(f.other + at); }); });
        if (f.out) storeAs(f.out + at, v);
    }
}

// out = act(a op b) over `pixels` rows of c values, then the fused steps; an
// input that is not full is a per-channel vector read at the channel index.
template <int W, bool FullA, bool FullB, bool Multiply>
void combineRows(int32_t act, const float* a, const float* b, float* out, size_t pixels, size_t c,
                 const FusedSteps& then) {
    for (size_t p = 0; p < pixels; ++p) {
        const size_t row = p * c;
        const float* ra = FullA ? a + row : a;
        const float* rb = FullB ? b + row : b;
        auto step = [&](auto width, size_t ch) {
            typedef typename LaneType<decltype(width)::value>::T T;
            const T x = loadAs<T>(ra + ch), y = loadAs<T>(rb + ch);
            storeThroughSteps(then, out, row + ch, activateAs(act, Multiply ? x * y : x + y));
        };
        eachVector<W>(0, c, step);
    }
}

template <int W, bool Multiply>
void combineWith(int32_t act, const float* a, bool fullA, const float* b, bool fullB, float* out, size_t pixels,
                 size_t c, const FusedSteps& then) {
    if (fullA && fullB)
        combineRows<W, true, true, Multiply>(act, a, b, out, 1, pixels * c, then);
    else if (fullA)
        combineRows<W, true, false, Multiply>(act, a, b, out, pixels, c, then);
    else if (fullB)
        combineRows<W, false, true, Multiply>(act, a, b, out, pixels, c, then);
    else
        combineRows<W, false, false, Multiply>(act, a, b, out, pixels, c, then);
}

// Add or Mul of `pixels` rows of c channels.
template <int W>
void combineKind(OpKind kind, int32_t act, const float* a, bool fullA, const float* b, bool fullB, float* out,
                 size_t pixels, size_t c, const FusedSteps& then) {
    if (kind == OpKind::Mul)
        combineWith<W, true>(act, a, fullA, b, fullB, out, pixels, c, then);
    else
        combineWith<W, false>(act, a, fullA, b, fullB, out, pixels, c, then);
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

// Each channel takes the window's pixels in the order given: the larger
// value (v > a, so a NaN is passed over) or the sum.
template <int W, bool Max>
void poolWith(const float* const* taps, int count, int c, float* acc) {
    auto step = [&](auto width, size_t ch) {
        typedef typename LaneType<decltype(width)::value>::T T;
        T a = loadAs<T>(acc + ch);
        for (int i = 0; i < count; ++i) {
            const T v = loadAs<T>(taps[i] + ch);
            a = Max ? (v > a ? v : a) : a + v;
        }
        storeAs(acc + ch, a);
    };
    eachVector<W>(0, static_cast<size_t>(c), step);
}

template <int W>
void poolInto(OpKind kind, const float* const* taps, int count, int c, float* acc) {
    if (kind == OpKind::MaxPool)
        poolWith<W, true>(taps, count, c, acc);
    else
        poolWith<W, false>(taps, count, c, acc);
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
                out[ch] =
                    (((v00[ch] * wy0) * wx0 + (v01[ch] * wy0) * wx1) + (v10[ch] * wy1) * wx0) + (v11[ch] * wy1) * wx1;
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
