#include "nn/ops/ops.h"
#include "nn/simd/vec4.h"

namespace fx {
namespace {

// Products four at a time, summed strictly in input-channel order.
float orderedDot(const float* x, const float* w, int n) {
    float dot = 0.0f;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Vec4::T p = Vec4::mul(Vec4::load(x + i), Vec4::load(w + i));
        dot = dot + p[0];
        dot = dot + p[1];
        dot = dot + p[2];
        dot = dot + p[3];
    }
    for (; i < n; ++i) dot = dot + x[i] * w[i];
    return dot;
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

    const size_t pixels = static_cast<size_t>(outH) * outW;
    for (size_t p = 0; p < pixels; ++p)
        for (int co = 0; co < cout; ++co) out.data[p * cout + co] = op.bias[co];

    for (int iy = 0; iy < inH; ++iy) {
        for (int ix = 0; ix < inW; ++ix) {
            const float* x = in.data + (static_cast<size_t>(iy) * inW + ix) * cin;
            for (int ky = 0; ky < kh; ++ky) {
                const int oy = iy * sH - padTop + ky;
                if (oy < 0 || oy >= outH) continue;
                for (int kx = 0; kx < kw; ++kx) {
                    const int ox = ix * sW - padLeft + kx;
                    if (ox < 0 || ox >= outW) continue;
                    float* o = out.data + (static_cast<size_t>(oy) * outW + ox) * cout;
                    for (int co = 0; co < cout; ++co) {
                        const float* wk = w + ((static_cast<size_t>(co) * kh + ky) * kw + kx) * cin;
                        o[co] = o[co] + orderedDot(x, wk, cin);
                    }
                }
            }
        }
    }
}

}  // namespace fx
