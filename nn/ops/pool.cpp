#include "nn/ops/ops.h"

namespace fx {

void pool(const ModelOp& op, TensorIn in, TensorOut out) {
    const int inH = in.shape.h, inW = in.shape.w, c = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    const int kh = op.kernelH, kw = op.kernelW, sH = op.strideH, sW = op.strideW;
    const int padTop = padBefore(op.padding, kh, sH, inH, outH);
    const int padLeft = padBefore(op.padding, kw, sW, inW, outW);
    const bool isMax = op.kind == MaxPool;
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            float* o = out.data + (static_cast<size_t>(oy) * outW + ox) * c;
            for (int ch = 0; ch < c; ++ch) {
                float acc = isMax ? -1e30f : 0.0f;
                int visited = 0;
                for (int ky = 0; ky < kh; ++ky) {
                    const int iy = oy * sH - padTop + ky;
                    if (iy < 0 || iy >= inH) continue;
                    for (int kx = 0; kx < kw; ++kx) {
                        const int ix = ox * sW - padLeft + kx;
                        if (ix < 0 || ix >= inW) continue;
                        const float v = in.data[(static_cast<size_t>(iy) * inW + ix) * c + ch];
                        acc = isMax ? (v > acc ? v : acc) : acc + v;
                        ++visited;
                    }
                }
                o[ch] = isMax ? acc : acc / static_cast<float>(visited > 0 ? visited : 1);
            }
        }
    }
    applyActivation(op.activation, out.data, elementCount(out.shape));
}

}  // namespace fx
