#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {
namespace {

constexpr int kTapChunk = 32;

}  // namespace

// Each output pixel's window pixels are handed to the kernel in (ky, kx)
// order, in chunks; the kernel walks the channels in vectors.
void pool(OpKind kind, const WindowParams& p, TensorIn in, TensorOut out) {
    const int inH = in.shape.h, inW = in.shape.w, c = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    const int kh = p.kernelH, kw = p.kernelW, sH = p.strideH, sW = p.strideW;
    const int padTop = padBefore(p.padding, kh, sH, inH, outH);
    const int padLeft = padBefore(p.padding, kw, sW, inW, outW);
    const bool isMax = kind == OpKind::MaxPool;
    const KernelTable& kernels = activeKernels();
    const float* taps[kTapChunk];
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            float* o = out.data + (static_cast<size_t>(oy) * outW + ox) * c;
            for (int k = 0; k < c; ++k) o[k] = isMax ? -1e30f : 0.0f;
            int visited = 0, pending = 0;
            for (int ky = 0; ky < kh; ++ky) {
                const int iy = oy * sH - padTop + ky;
                if (iy < 0 || iy >= inH) continue;
                for (int kx = 0; kx < kw; ++kx) {
                    const int ix = ox * sW - padLeft + kx;
                    if (ix < 0 || ix >= inW) continue;
                    taps[pending++] = in.data + (static_cast<size_t>(iy) * inW + ix) * c;
                    ++visited;
                    if (pending == kTapChunk) {
                        kernels.poolInto(kind, taps, pending, c, o);
                        pending = 0;
                    }
                }
            }
            if (pending) kernels.poolInto(kind, taps, pending, c, o);
            if (!isMax) {
                const float divisor = static_cast<float>(visited > 0 ? visited : 1);
                for (int k = 0; k < c; ++k) o[k] = o[k] / divisor;
            }
        }
    }
    applyActivation(p.activation, out.data, elementCount(out.shape));
}

bool poolFits(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return in.c == out.c && windowFits(p, in, out);
}

}  // namespace fx
