#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {
namespace {

// Dots are computed ahead for up to kBlockPixels pixels of a row and
// kMaxBlockRows weight rows (row d = (co, ky, kx)), as dots[d * kBlockPixels + p].
constexpr int kBlockPixels = 64;
constexpr int kMaxBlockRows = 64;

struct Geometry {
    int outH, outW, cout, kh, kw, sH, sW, padTop, padLeft;
};

// Adds the dots of rows [d0, d0 + count) of one input pixel (dots[j * dotStride]) into the output.
void scatter(const Geometry& g, int iy, int ix, int d0, int count, const float* dots, int dotStride, float* out) {
    int kx = d0 % g.kw, ky = (d0 / g.kw) % g.kh, co = d0 / (g.kw * g.kh);
    for (int j = 0; j < count; ++j) {
        const int oy = iy * g.sH - g.padTop + ky, ox = ix * g.sW - g.padLeft + kx;
        if (oy >= 0 && oy < g.outH && ox >= 0 && ox < g.outW) {
            float& o = out[(static_cast<size_t>(oy) * g.outW + ox) * g.cout + co];
            o = o + dots[j * dotStride];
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
    const KernelTable& kernels = activeKernels();
    // One channel, two columns a tap: the two dots of a kernel row are the
    // two outputs of a pixel, side by side.
    const bool pairs = g.cout == 1 && g.kw == 2;
    float dots[kBlockPixels * kMaxBlockRows];
    for (int iy = 0; iy < inH; ++iy) {
        const float* row = in.data + static_cast<size_t>(iy) * inW * cin;
        for (int ix0 = 0; ix0 < inW; ix0 += kBlockPixels) {
            const int pixels = inW - ix0 < kBlockPixels ? inW - ix0 : kBlockPixels;
            kernels.transposedDots(row + static_cast<size_t>(ix0) * cin, pixels, w, cin, rows, dots, kBlockPixels);
            if (pairs) {
                for (int ky = 0; ky < g.kh; ++ky)
                    kernels.interleaveWithBias(dots + 2 * ky * kBlockPixels, dots + (2 * ky + 1) * kBlockPixels,
                                               bias[0], pixels,
                                               out + (static_cast<size_t>(iy) * g.sH + ky) * g.outW + 2 * ix0);
                continue;
            }
            for (int p = 0; p < pixels; ++p) {
                const size_t ix = static_cast<size_t>(ix0 + p);
                float* corner = out + (static_cast<size_t>(iy) * g.sH * g.outW + ix * g.sW) * g.cout;
                for (int d = 0; d < rows; ++d) corner[offset[d]] = bias[channel[d]] + dots[d * kBlockPixels + p];
            }
        }
    }
}

}  // namespace

void transposedConvolve(const TransposedConvParams& params, const float* w, const float* bias, TensorIn in,
                        TensorOut out) {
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
    const KernelTable& kernels = activeKernels();
    float dots[kBlockPixels * kMaxBlockRows];
    for (int iy = 0; iy < inH; ++iy) {
        const float* row = in.data + static_cast<size_t>(iy) * inW * cin;
        if (rows <= kMaxBlockRows) {
            for (int ix0 = 0; ix0 < inW; ix0 += kBlockPixels) {
                const int pixels = inW - ix0 < kBlockPixels ? inW - ix0 : kBlockPixels;
                kernels.transposedDots(row + static_cast<size_t>(ix0) * cin, pixels, w, cin, rows, dots, kBlockPixels);
                for (int p = 0; p < pixels; ++p) scatter(g, iy, ix0 + p, 0, rows, dots + p, kBlockPixels, out.data);
            }
            continue;
        }
        for (int ix = 0; ix < inW; ++ix) {
            // One pixel: its taps reach distinct outputs, so rows may be added in chunks.
            for (int d0 = 0; d0 < rows; d0 += kMaxBlockRows) {
                const int count = rows - d0 < kMaxBlockRows ? rows - d0 : kMaxBlockRows;
                kernels.transposedDots(row + static_cast<size_t>(ix) * cin, 1, w + static_cast<size_t>(d0) * cin, cin,
                                       count, dots, 1);
                scatter(g, iy, ix, d0, count, dots, 1, out.data);
            }
        }
    }
}

int64_t transposedWeightCount(const TransposedConvParams& p, const TensorShape& in, const TensorShape& out) {
    return int64_t(out.c) * p.kernelH * p.kernelW * in.c;
}

uint64_t transposedMultiplyAdds(const TransposedConvParams& p, const TensorShape& in, const TensorShape& out) {
    return uint64_t(in.h) * in.w * in.c * p.kernelH * p.kernelW * out.c;
}

bool transposedConvFits(const TransposedConvParams& p) {
    return p.kernelH >= 1 && p.kernelW >= 1 && p.strideH >= 1 && p.strideW >= 1;
}

}  // namespace fx
