#include "nn/ops/ops.h"

namespace fx {
namespace {

// An input is either full size (read at i) or a per-channel vector (read at
// i mod C); walking pixels then channels gives i mod C without a division.
template <bool FullA, bool FullB, class Combine>
void combineRows(const float* a, const float* b, float* out, size_t pixels, size_t c, Combine f) {
    for (size_t p = 0; p < pixels; ++p) {
        const size_t row = p * c;
        for (size_t ch = 0; ch < c; ++ch) out[row + ch] = f(a[FullA ? row + ch : ch], b[FullB ? row + ch : ch]);
    }
}

template <class Combine>
void combine(TensorIn a, TensorIn b, TensorOut out, Combine f) {
    const size_t n = elementCount(out.shape);
    if (n == 0) return;
    const size_t c = static_cast<size_t>(out.shape.c), pixels = n / c;
    const bool fullA = elementCount(a.shape) == n, fullB = elementCount(b.shape) == n;
    if (fullA && fullB)
        combineRows<true, true>(a.data, b.data, out.data, 1, n, f);
    else if (fullA)
        combineRows<true, false>(a.data, b.data, out.data, pixels, c, f);
    else if (fullB)
        combineRows<false, true>(a.data, b.data, out.data, pixels, c, f);
    else
        combineRows<false, false>(a.data, b.data, out.data, pixels, c, f);
}

}  // namespace

void binaryOp(int32_t kind, int32_t activation, TensorIn a, TensorIn b, TensorOut out) {
    if (kind == Add)
        combine(a, b, out, [](float x, float y) { return x + y; });
    else
        combine(a, b, out, [](float x, float y) { return x * y; });
    applyActivation(activation, out.data, elementCount(out.shape));
}

}  // namespace fx
