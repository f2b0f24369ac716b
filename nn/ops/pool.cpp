#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {
namespace {

constexpr int kChannelChunk = 64;

}  // namespace

// Channels are walked innermost, in chunks, so the window rows are read
// contiguously; each channel still visits its window in (ky, kx) order.
void pool(int32_t kind, const WindowParams& p, TensorIn in, TensorOut out) {
    const int inH = in.shape.h, inW = in.shape.w, c = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    const int kh = p.kernelH, kw = p.kernelW, sH = p.strideH, sW = p.strideW;
    const int padTop = padBefore(p.padding, kh, sH, inH, outH);
    const int padLeft = padBefore(p.padding, kw, sW, inW, outW);
    const bool isMax = kind == MaxPool;
    float acc[kChannelChunk];
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            float* o = out.data + (static_cast<size_t>(oy) * outW + ox) * c;
            for (int c0 = 0; c0 < c; c0 += kChannelChunk) {
                const int n = c - c0 < kChannelChunk ? c - c0 : kChannelChunk;
                for (int k = 0; k < n; ++k) acc[k] = isMax ? -1e30f : 0.0f;
                int visited = 0;
                for (int ky = 0; ky < kh; ++ky) {
                    const int iy = oy * sH - padTop + ky;
                    if (iy < 0 || iy >= inH) continue;
                    for (int kx = 0; kx < kw; ++kx) {
                        const int ix = ox * sW - padLeft + kx;
                        if (ix < 0 || ix >= inW) continue;
                        const float* v = in.data + (static_cast<size_t>(iy) * inW + ix) * c + c0;
                        if (isMax) {
                            for (int k = 0; k < n; ++k) acc[k] = v[k] > acc[k] ? v[k] : acc[k];
                        } else {
                            for (int k = 0; k < n; ++k) acc[k] = acc[k] + v[k];
                        }
                        ++visited;
                    }
                }
                const float divisor = static_cast<float>(visited > 0 ? visited : 1);
                for (int k = 0; k < n; ++k) o[c0 + k] = isMax ? acc[k] : acc[k] / divisor;
            }
        }
    }
    applyActivation(p.activation, out.data, elementCount(out.shape));
}

bool poolFits(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return in.c == out.c && windowFits(p, in, out);
}

}  // namespace fx
