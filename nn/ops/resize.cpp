#include <algorithm>
#include <cstring>

#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {
namespace {

void resizeNearest(TensorIn in, TensorOut out) {
    const int inH = in.shape.h, inW = in.shape.w, c = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    for (int oy = 0; oy < outH; ++oy) {
        const int iy = std::min(inH - 1, static_cast<int>(static_cast<long long>(oy) * inH / outH));
        for (int ox = 0; ox < outW; ++ox) {
            const int ix = std::min(inW - 1, static_cast<int>(static_cast<long long>(ox) * inW / outW));
            std::memcpy(out.data + (static_cast<size_t>(oy) * outW + ox) * c,
                        in.data + (static_cast<size_t>(iy) * inW + ix) * c, sizeof(float) * c);
        }
    }
}

struct Tap {
    int i0, i1;
    float d;
};

// Source rows (or columns) and fraction for one output position. The lower
// index is also clamped from above so that no flag combination reads outside.
Tap sourceTap(int o, float scale, bool halfPixel, int inSize) {
    const float pos = halfPixel ? (static_cast<float>(o) + 0.5f) * scale - 0.5f : static_cast<float>(o) * scale;
    // floor and ceil by truncation: exact for the small coordinates met here, and no libm call per pixel.
    const int t = static_cast<int>(pos);
    const int floorPos = static_cast<float>(t) > pos ? t - 1 : t;
    const int ceilPos = static_cast<float>(t) < pos ? t + 1 : t;
    const int lo = std::min(inSize - 1, std::max(0, floorPos));
    const int hi = std::min(inSize - 1, ceilPos);
    return {lo, hi, pos - static_cast<float>(lo)};
}

float axisScale(int inSize, int outSize, bool alignCorners) {
    if (alignCorners && outSize > 1) return static_cast<float>(inSize - 1) / static_cast<float>(outSize - 1);
    return static_cast<float>(inSize) / static_cast<float>(outSize);
}

// Columns are taken in chunks whose taps are worked out once for all rows.
constexpr int kTapChunk = 256;

void resizeBilinear(const ResizeParams& p, TensorIn in, TensorOut out) {
    const int inW = in.shape.w, c = in.shape.c;
    const int outH = out.shape.h, outW = out.shape.w;
    const bool align = p.alignCorners, halfPixel = p.halfPixelCenters;
    const float sy = axisScale(in.shape.h, outH, align), sx = axisScale(inW, outW, align);
    const KernelTable& kernels = activeKernels();
    ResizeTap taps[kTapChunk];
    for (int x0 = 0; x0 < outW; x0 += kTapChunk) {
        const int count = std::min(kTapChunk, outW - x0);
        for (int k = 0; k < count; ++k) {
            const Tap tx = sourceTap(x0 + k, sx, halfPixel, inW);
            taps[k] = {tx.i0, tx.i1, 1.0f - tx.d, tx.d};
        }
        for (int oy = 0; oy < outH; ++oy) {
            const Tap ty = sourceTap(oy, sy, halfPixel, in.shape.h);
            const float* row0 = in.data + static_cast<size_t>(ty.i0) * inW * c;
            const float* row1 = in.data + static_cast<size_t>(ty.i1) * inW * c;
            kernels.bilinearRow(row0, row1, 1.0f - ty.d, ty.d, taps, count, c,
                                out.data + (static_cast<size_t>(oy) * outW + x0) * c);
        }
    }
}

}  // namespace

void resize(const ResizeParams& p, TensorIn in, TensorOut out) {
    if (p.nearest)
        resizeNearest(in, out);
    else
        resizeBilinear(p, in, out);
}

bool resizeFits(const TensorShape& in, const TensorShape& out) {
    return in.c == out.c && (elements(out) == 0 || (in.h >= 1 && in.w >= 1));
}

}  // namespace fx
