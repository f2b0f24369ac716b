#include "nn/ops/ops.h"
#include "nn/simd/vec4.h"

namespace fx {
namespace {

constexpr int kBlockPixels = 8;
constexpr int kMaxBlockRows = 64;

// Dots of `Pixels` input pixels (xStep floats apart) with weight rows d0..d0+3,
// row d = (co, ky, kx), one row per lane. Each dot sums in input-channel
// order from 0; the Pixels independent vectors hide the add latency.
template <int Pixels>
void dotFourRows(const float* x, size_t xStep, const float* w, int cin, float* dots, size_t dotStep) {
    typedef Vec4::T F4;
    F4 acc[Pixels];
    _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) acc[p] = Vec4::set1(0.0f);
    const float* w1 = w + cin;
    const float* w2 = w1 + cin;
    const float* w3 = w2 + cin;
    for (int ci = 0; ci < cin; ++ci) {
        const F4 wv = {w[ci], w1[ci], w2[ci], w3[ci]};
        _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) acc[p] = acc[p] + Vec4::set1(x[p * xStep + ci]) * wv;
    }
    _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) Vec4::store(dots + p * dotStep, acc[p]);
}

template <int Pixels>
void dotOneRow(const float* x, size_t xStep, const float* w, int cin, float* dots, size_t dotStep) {
    float acc[Pixels];
    _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) acc[p] = 0.0f;
    for (int ci = 0; ci < cin; ++ci)
        _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) acc[p] = acc[p] + x[p * xStep + ci] * w[ci];
    _Pragma("GCC unroll 16") for (int p = 0; p < Pixels; ++p) dots[p * dotStep] = acc[p];
}

template <int Pixels>
void dotAllRows(const float* x, size_t xStep, const float* w, int cin, int rows, float* dots, size_t dotStep) {
    int d = 0;
    for (; d + 4 <= rows; d += 4) dotFourRows<Pixels>(x, xStep, w + static_cast<size_t>(d) * cin, cin, dots + d, dotStep);
    for (; d < rows; ++d) dotOneRow<Pixels>(x, xStep, w + static_cast<size_t>(d) * cin, cin, dots + d, dotStep);
}

struct Geometry {
    int outH, outW, cout, kh, kw, sH, sW, padTop, padLeft;
};

// Adds the dots of rows [d0, d0 + count) of one input pixel into the output.
void scatter(const Geometry& g, int iy, int ix, int d0, int count, const float* dots, float* out) {
    int kx = d0 % g.kw, ky = (d0 / g.kw) % g.kh, co = d0 / (g.kw * g.kh);
    for (int j = 0; j < count; ++j) {
        const int oy = iy * g.sH - g.padTop + ky, ox = ix * g.sW - g.padLeft + kx;
        if (oy >= 0 && oy < g.outH && ox >= 0 && ox < g.outW) {
            float& o = out[(static_cast<size_t>(oy) * g.outW + ox) * g.cout + co];
            o = o + dots[j];
        }
        if (++kx == g.kw) {
            kx = 0;
            if (++ky == g.kh) {
                ky = 0;
                ++co;
            }
        }
    }
}

// Kernel equal to stride and output exactly stride times the input: every
// output value receives exactly one dot, so it is written as bias + dot at
// once, with no pass that fills in the bias and no bounds to check.
void convolveTiles(const Geometry& g, TensorIn in, const float* w, const float* bias, float* out) {
    const int inH = in.shape.h, inW = in.shape.w, cin = in.shape.c;
    const int rows = g.cout * g.kh * g.kw;
    int offset[kMaxBlockRows];  // of row d's output from its tile's corner
    int channel[kMaxBlockRows];
    for (int d = 0; d < rows; ++d) {
        const int kx = d % g.kw, ky = (d / g.kw) % g.kh;
        channel[d] = d / (g.kw * g.kh);
        offset[d] = (ky * g.outW + kx) * g.cout + channel[d];
    }
    float dots[kBlockPixels * kMaxBlockRows];
    const size_t xStep = static_cast<size_t>(cin);
    auto write = [&](int iy, int ix, const float* pixelDots) {
        float* corner = out + (static_cast<size_t>(iy) * g.sH * g.outW + static_cast<size_t>(ix) * g.sW) * g.cout;
        for (int d = 0; d < rows; ++d) corner[offset[d]] = bias[channel[d]] + pixelDots[d];
    };
    for (int iy = 0; iy < inH; ++iy) {
        const float* row = in.data + static_cast<size_t>(iy) * inW * cin;
        int ix = 0;
        for (; ix + kBlockPixels <= inW; ix += kBlockPixels) {
            dotAllRows<kBlockPixels>(row + ix * xStep, xStep, w, cin, rows, dots, kMaxBlockRows);
            for (int p = 0; p < kBlockPixels; ++p) write(iy, ix + p, dots + p * kMaxBlockRows);
        }
        for (; ix < inW; ++ix) {
            dotAllRows<1>(row + ix * xStep, xStep, w, cin, rows, dots, 0);
            write(iy, ix, dots);
        }
    }
}

}  // namespace

// Fields: strideW, strideH, kernelH, kernelW.
TransposedConvParams transposedConvParams(const ModelOp& op) {
    return {op.kernelH, op.kernelW, op.strideH, op.strideW};
}

void transposedConvolve(const TransposedConvParams& params, const float* w, const float* bias, TensorIn in, TensorOut out) {
    const int inH = in.shape.h, inW = in.shape.w, cin = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    const Geometry g{outH,
                     outW,
                     out.shape.c,
                     params.kernelH,
                     params.kernelW,
                     params.strideH,
                     params.strideW,
                     samePadBefore(params.kernelH, params.strideH, inH, outH),
                     samePadBefore(params.kernelW, params.strideW, inW, outW)};
    const int rows = g.cout * g.kh * g.kw;
    const bool tiles = g.kh == g.sH && g.kw == g.sW && outH == inH * g.sH && outW == inW * g.sW;
    if (tiles && rows <= kMaxBlockRows) {
        convolveTiles(g, in, w, bias, out.data);
        return;
    }

    const size_t pixels = static_cast<size_t>(g.outH) * g.outW;
    for (size_t p = 0; p < pixels; ++p)
        for (int co = 0; co < g.cout; ++co) out.data[p * g.cout + co] = bias[co];

    // Dots are computed ahead for blocks of pixels; the additions into the
    // output still happen pixel by pixel in row-major order.
    float dots[kBlockPixels * kMaxBlockRows];
    const size_t xStep = static_cast<size_t>(cin);
    for (int iy = 0; iy < inH; ++iy) {
        const float* row = in.data + static_cast<size_t>(iy) * inW * cin;
        int ix = 0;
        if (rows <= kMaxBlockRows) {
            for (; ix + kBlockPixels <= inW; ix += kBlockPixels) {
                dotAllRows<kBlockPixels>(row + ix * xStep, xStep, w, cin, rows, dots, kMaxBlockRows);
                for (int p = 0; p < kBlockPixels; ++p) scatter(g, iy, ix + p, 0, rows, dots + p * kMaxBlockRows, out.data);
            }
        }
        for (; ix < inW; ++ix) {
            // One pixel: its taps reach distinct outputs, so rows may be added in chunks.
            for (int d0 = 0; d0 < rows; d0 += kMaxBlockRows) {
                const int count = rows - d0 < kMaxBlockRows ? rows - d0 : kMaxBlockRows;
                dotAllRows<1>(row + ix * xStep, xStep, w + static_cast<size_t>(d0) * cin, cin, count, dots, 0);
                scatter(g, iy, ix, d0, count, dots, out.data);
            }
        }
    }
}

}  // namespace fx
