#include "nn/ops/ops.h"

namespace fx {
namespace {

constexpr int kChains = 8;

// Dot products of one input pixel with `count` consecutive weight rows
// (row d = (co, ky, kx)). Each dot sums in input-channel order; several
// independent dots run side by side to hide the add latency.
template <int Count>
void dotRows(const float* x, const float* w, int cin, float* dots) {
    float acc[Count];
    for (int j = 0; j < Count; ++j) acc[j] = 0.0f;
    for (int ci = 0; ci < cin; ++ci) {
        const float v = x[ci];
        for (int j = 0; j < Count; ++j) acc[j] = acc[j] + v * w[static_cast<size_t>(j) * cin + ci];
    }
    for (int j = 0; j < Count; ++j) dots[j] = acc[j];
}

}  // namespace

void transposedConvolve(const NetOp& op, TensorIn in, TensorOut out) {
    const ModelOp& m = op.op;
    const int inH = in.shape.h, inW = in.shape.w, cin = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w, cout = out.shape.c;
    const int kh = m.kernelH, kw = m.kernelW, sH = m.strideH, sW = m.strideW;
    const long long padH = static_cast<long long>(kh) + static_cast<long long>(sH) * (inH - 1) - outH;
    const long long padW = static_cast<long long>(kw) + static_cast<long long>(sW) * (inW - 1) - outW;
    const int padTop = padH > 0 ? static_cast<int>(padH / 2) : 0;
    const int padLeft = padW > 0 ? static_cast<int>(padW / 2) : 0;
    const float* w = op.weights.data();
    const int rows = cout * kh * kw;

    const size_t pixels = static_cast<size_t>(outH) * outW;
    for (size_t p = 0; p < pixels; ++p)
        for (int co = 0; co < cout; ++co) out.data[p * cout + co] = op.bias[co];

    // The taps of one input pixel reach distinct output elements, so adding
    // them in (co, ky, kx) order equals any other order within the pixel.
    for (int iy = 0; iy < inH; ++iy) {
        for (int ix = 0; ix < inW; ++ix) {
            const float* x = in.data + (static_cast<size_t>(iy) * inW + ix) * cin;
            int co = 0, ky = 0, kx = 0;  // row d0 as (co, ky, kx), advanced without divisions
            for (int d0 = 0; d0 < rows;) {
                float dots[kChains];
                const int count = rows - d0 >= 8 ? 8 : rows - d0 >= 4 ? 4 : rows - d0 >= 2 ? 2 : 1;
                const float* wd = w + static_cast<size_t>(d0) * cin;
                if (count == 8)
                    dotRows<8>(x, wd, cin, dots);
                else if (count == 4)
                    dotRows<4>(x, wd, cin, dots);
                else if (count == 2)
                    dotRows<2>(x, wd, cin, dots);
                else
                    dotRows<1>(x, wd, cin, dots);
                for (int j = 0; j < count; ++j) {
                    const int oy = iy * sH - padTop + ky, ox = ix * sW - padLeft + kx;
                    if (oy >= 0 && oy < outH && ox >= 0 && ox < outW) {
                        float& o = out.data[(static_cast<size_t>(oy) * outW + ox) * cout + co];
                        o = o + dots[j];
                    }
                    if (++kx == kw) {
                        kx = 0;
                        if (++ky == kh) {
                            ky = 0;
                            ++co;
                        }
                    }
                }
                d0 += count;
            }
        }
    }
}

}  // namespace fx
