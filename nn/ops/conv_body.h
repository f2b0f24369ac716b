// Conv and DepthwiseConv bodies over a vector type V (Vec4, Vec8Avx2, Vec16Avx512).
// Each lane owns one output channel and receives bias, then one product per
// tap and input channel in (ky, kx, ci) order, so every width gives the same
// bits. Blocks of P output pixels keep P x T accumulator vectors in registers.
// Internal linkage: each path's file instantiates its own copy.
#pragma once
#include <cstddef>

#include "nn/ops/elementwise_body.h"
#include "nn/ops/kernel_table.h"

// Full unrolling (and inlining, ORBFX_INLINE) keep the P x T accumulators in registers.
#define ORBFX_UNROLL _Pragma("GCC unroll 32")

namespace fx {
namespace {

// Output pixels that share one set of taps: P pixels inPixelStep floats apart.
struct PixelRun {
    ptrdiff_t inOffset;  // input index of channel 0 under tap (0, 0) of the first pixel
    ptrdiff_t inPixelStep;
    float* out;
    int ky0, ky1, kx0, kx1;
};

template <class V, int T, bool Tail>
inline typename V::T loadTileVector(const float* p, int t, int tailLanes) {
    return (Tail && t == T - 1) ? V::loadN(p + t * V::N, tailLanes) : V::load(p + t * V::N);
}

// Applies `op` to each of the P x T vectors of a tile; the branch on the
// kind stays outside the unrolled loops so the accumulators stay in registers.
template <int P, int T, class VT, class Op>
ORBFX_INLINE void eachVectorOfTile(VT (&acc)[P][T], Op op) {
    ORBFX_UNROLL
    for (int p = 0; p < P; ++p) {
        ORBFX_UNROLL
        for (int t = 0; t < T; ++t) acc[p][t] = op(acc[p][t], p, t);
    }
}

template <class V, int T, int P, bool Tail>
ORBFX_INLINE void storeTileTo(float* o, int stride, typename V::T (&acc)[P][T], int tailLanes) {
    eachVectorOfTile(
        acc, [&](typename V::T v, int p, int t) __attribute__((always_inline)) {
            float* at = o + static_cast<ptrdiff_t>(p) * stride + t * V::N;
            if (Tail && t == T - 1)
                V::storeN(at, v, tailLanes);
            else
                V::store(at, v);
            return v;
        });
}

template <class V, int T, int P, bool Tail>
ORBFX_INLINE void activateTile(int32_t act, typename V::T (&acc)[P][T]) {
    typedef typename V::T VT;
    const VT zero = V::set1(0.0f);
    if (act == ActRelu)
        eachVectorOfTile(
            acc, [&](VT v, int, int) __attribute__((always_inline)) { return ReluFn::apply(v, zero); });
    if (act == ActRelu6)
        eachVectorOfTile(
            acc, [&](VT v, int, int) __attribute__((always_inline)) { return Relu6Fn::apply(v, zero); });
}

// The tile's results: the convolution's activation, then each fused step in
// turn; every value is stored in its own tensor at the same index unless it
// is only carried on to the next step.
template <class V, int T, int P, bool Tail>
ORBFX_INLINE void storeTile(const ConvArgs& a, float* o, int stride, typename V::T (&acc)[P][T], int tailLanes) {
    activateTile<V, T, P, Tail>(a.activation, acc);
    if (a.then.count == 0 || a.then.storeHead) storeTileTo<V, T, P, Tail>(o, stride, acc, tailLanes);
    const ptrdiff_t at = o - a.out.data;
    typedef typename V::T VT;
    for (int s = 0; s < a.then.count; ++s) {
        const FusedStep& f = a.then.step[s];
        withFusedOp(
            f, [&](auto op) __attribute__((always_inline)) {
                eachVectorOfTile(
                    acc, [&](VT v, int p, int t) __attribute__((always_inline)) {
                        return op(
                            v, [&]() __attribute__((always_inline)) {
                                return loadTileVector<V, T, Tail>(f.other + at + static_cast<ptrdiff_t>(p) * stride, t,
                                                                  tailLanes);
                            });
                    });
            });
        if (f.out) storeTileTo<V, T, P, Tail>(f.out + at, stride, acc, tailLanes);
    }
}

// Every accumulator of output channel c starts at bias[c].
template <class V, int T, int P, bool Tail>
ORBFX_INLINE void startWithBias(const float* bias, typename V::T (&acc)[P][T], int tailLanes) {
    ORBFX_UNROLL
    for (int t = 0; t < T; ++t) {
        const typename V::T b = loadTileVector<V, T, Tail>(bias, t, tailLanes);
        ORBFX_UNROLL
        for (int p = 0; p < P; ++p) acc[p][t] = b;
    }
}

template <class V, int T, int P, bool Tail>
struct ConvTile {
    template <int Step = 0>
    static void run(const ConvArgs& a, const PixelRun& r, int c0, int tailLanes) {
        typedef typename V::T VT;
        const ptrdiff_t step = Step != 0 ? Step : r.inPixelStep;
        const int cin = a.in.shape.c, cout = a.out.shape.c, inW = a.in.shape.w, kw = a.kernelW;
        VT acc[P][T];
        startWithBias<V, T, P, Tail>(a.bias + c0, acc, tailLanes);
        for (int ky = r.ky0; ky < r.ky1; ++ky) {
            for (int kx = r.kx0; kx < r.kx1; ++kx) {
                const float* src = a.in.data + r.inOffset + (static_cast<ptrdiff_t>(ky) * inW + kx) * cin;
                const float* w = a.weights + static_cast<ptrdiff_t>(ky * kw + kx) * cin * cout + c0;
                for (int ci = 0; ci < cin; ++ci, w += cout) {
                    VT wv[T];
                    ORBFX_UNROLL
                    for (int t = 0; t < T; ++t) wv[t] = loadTileVector<V, T, Tail>(w, t, tailLanes);
                    ORBFX_UNROLL
                    for (int p = 0; p < P; ++p) {
                        const VT x = V::set1(src[p * step + ci]);
                        ORBFX_UNROLL
                        for (int t = 0; t < T; ++t) acc[p][t] = acc[p][t] + wv[t] * x;
                    }
                }
            }
        }
        storeTile<V, T, P, Tail>(a, r.out + c0, cout, acc, tailLanes);
    }
};

template <class V, int T, int P, bool Tail>
struct DepthwiseTile {
    template <int Step = 0>
    static void run(const ConvArgs& a, const PixelRun& r, int c0, int tailLanes) {
        typedef typename V::T VT;
        const ptrdiff_t step = Step != 0 ? Step : r.inPixelStep;
        const int c = a.out.shape.c, inW = a.in.shape.w, kw = a.kernelW;
        VT acc[P][T];
        startWithBias<V, T, P, Tail>(a.bias + c0, acc, tailLanes);
        for (int ky = r.ky0; ky < r.ky1; ++ky) {
            for (int kx = r.kx0; kx < r.kx1; ++kx) {
                const float* src = a.in.data + r.inOffset + (static_cast<ptrdiff_t>(ky) * inW + kx) * c + c0;
                const float* w = a.weights + static_cast<ptrdiff_t>(ky * kw + kx) * c + c0;
                VT wv[T];
                ORBFX_UNROLL
                for (int t = 0; t < T; ++t) wv[t] = loadTileVector<V, T, Tail>(w, t, tailLanes);
                ORBFX_UNROLL
                for (int p = 0; p < P; ++p) {
                    ORBFX_UNROLL
                    for (int t = 0; t < T; ++t) {
                        const VT x = loadTileVector<V, T, Tail>(src + p * step, t, tailLanes);
                        acc[p][t] = acc[p][t] + x * wv[t];
                    }
                }
            }
        }
        storeTile<V, T, P, Tail>(a, r.out + c0, c, acc, tailLanes);
    }
};

inline int minInt(int a, int b) { return a < b ? a : b; }
inline int maxInt(int a, int b) { return a > b ? a : b; }

// A block of P pixels with the pixel step as a constant for the steps of the
// large layers, so the P input addresses are fixed offsets from one register
// instead of P index registers that spill.
template <template <class, int, int, bool> class Tile, class V, int T, int P, bool Tail>
void runBlock(const ConvArgs& a, const PixelRun& r, int c0, int tailLanes) {
    switch (r.inPixelStep) {
        case 16: Tile<V, T, P, Tail>::template run<16>(a, r, c0, tailLanes); break;
        case 24: Tile<V, T, P, Tail>::template run<24>(a, r, c0, tailLanes); break;
        case 32: Tile<V, T, P, Tail>::template run<32>(a, r, c0, tailLanes); break;
        default: Tile<V, T, P, Tail>::run(a, r, c0, tailLanes); break;
    }
}

// Walks every output pixel for one channel tile: blocks of P where all taps
// of a row are inside the input, then blocks of a quarter of that for what
// is left of the row's interior (one pixel alone has no independent sums to
// hide the add latency), single pixels (with clipped taps) elsewhere.
template <class V, int T, bool Tail, template <class, int, int, bool> class Tile>
void runChannelTile(const ConvArgs& a, bool pointwise, int c0, int tailLanes) {
    constexpr int P = V::kAccumulators / T > 1 ? V::kAccumulators / T : 1;
    constexpr int Q = P / 4 > 1 ? P / 4 : 1;
    const TensorShape& is = a.in.shape;
    const TensorShape& os = a.out.shape;
    const ptrdiff_t inC = is.c, outC = os.c;
    if (pointwise) {
        const int count = os.h * os.w;
        PixelRun r{0, inC, nullptr, 0, 1, 0, 1};
        int p = 0;
        for (; p + P <= count; p += P) {
            r.inOffset = p * inC;
            r.out = a.out.data + p * outC;
            runBlock<Tile, V, T, P, Tail>(a, r, c0, tailLanes);
        }
        for (; Q > 1 && p + Q <= count; p += Q) {
            r.inOffset = p * inC;
            r.out = a.out.data + p * outC;
            Tile<V, T, Q, Tail>::run(a, r, c0, tailLanes);
        }
        for (; p < count; ++p) {
            r.inOffset = p * inC;
            r.out = a.out.data + p * outC;
            Tile<V, T, 1, Tail>::run(a, r, c0, tailLanes);
        }
        return;
    }
    const int kh = a.kernelH, kw = a.kernelW, sH = a.strideH, sW = a.strideW;
    // Columns whose whole kernel row lies inside the input: [oxLo, oxHi).
    const int oxLo = (a.padLeft + sW - 1) / sW;
    const int lastStart = is.w - kw + a.padLeft;
    const int oxHi = lastStart < 0 ? oxLo : maxInt(oxLo, minInt(os.w, lastStart / sW + 1));
    for (int oy = 0; oy < os.h; ++oy) {
        const int iy0 = oy * sH - a.padTop;
        PixelRun r;
        r.inPixelStep = sW * inC;
        r.ky0 = maxInt(0, -iy0);
        r.ky1 = minInt(kh, is.h - iy0);
        for (int ox = 0; ox < os.w;) {
            const int ix0 = ox * sW - a.padLeft;
            r.inOffset = (static_cast<ptrdiff_t>(iy0) * is.w + ix0) * inC;
            r.out = a.out.data + (static_cast<ptrdiff_t>(oy) * os.w + ox) * outC;
            if (ox >= oxLo && ox + P <= oxHi) {
                r.kx0 = 0;
                r.kx1 = kw;
                runBlock<Tile, V, T, P, Tail>(a, r, c0, tailLanes);
                ox += P;
            } else if (Q > 1 && ox >= oxLo && ox + Q <= oxHi) {
                r.kx0 = 0;
                r.kx1 = kw;
                Tile<V, T, Q, Tail>::run(a, r, c0, tailLanes);
                ox += Q;
            } else {
                r.kx0 = maxInt(0, -ix0);
                r.kx1 = minInt(kw, is.w - ix0);
                Tile<V, T, 1, Tail>::run(a, r, c0, tailLanes);
                ++ox;
            }
        }
    }
}

template <class V, int T, template <class, int, int, bool> class Tile>
void runTile(const ConvArgs& a, bool pointwise, int c0, int vectors, int lanes) {
    if (vectors == T) {
        if (lanes == V::N)
            runChannelTile<V, T, false, Tile>(a, pointwise, c0, lanes);
        else
            runChannelTile<V, T, true, Tile>(a, pointwise, c0, lanes);
        return;
    }
    if constexpr (T < V::kMaxTile) runTile<V, T + 1, Tile>(a, pointwise, c0, vectors, lanes);
}

// Output channels in as few tiles of at most kMaxTile vectors as possible,
// split evenly (16 channels on 4 lanes: two tiles of 2, not 3 + 1); only the
// last tile may end in a partial vector.
template <class V, template <class, int, int, bool> class Tile>
void runAllTiles(const ConvArgs& a, bool pointwise) {
    const int cout = a.out.shape.c;
    int vectorsLeft = (cout + V::N - 1) / V::N;
    const int tiles = (vectorsLeft + V::kMaxTile - 1) / V::kMaxTile;
    int c0 = 0;
    for (int i = 0; i < tiles; ++i) {
        const int vectors = (vectorsLeft + (tiles - i) - 1) / (tiles - i);
        const int width = minInt(vectors * V::N, cout - c0);
        runTile<V, 1, Tile>(a, pointwise, c0, vectors, width - (vectors - 1) * V::N);
        c0 += width;
        vectorsLeft -= vectors;
    }
}

// A 1x1 convolution over the same grid walks the pixels as one row.
inline bool isPointwise(const ConvArgs& a) {
    return a.kernelH == 1 && a.kernelW == 1 && a.strideH == 1 && a.strideW == 1 && a.in.shape.h == a.out.shape.h &&
           a.in.shape.w == a.out.shape.w;
}

template <class V>
void convolveWith(const ConvArgs& a) {
    runAllTiles<V, ConvTile>(a, isPointwise(a));
}

template <class V>
void depthwiseConvolveWith(const ConvArgs& a) {
    runAllTiles<V, DepthwiseTile>(a, false);
}

}  // namespace
}  // namespace fx
