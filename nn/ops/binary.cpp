#include "nn/ops/ops.h"

namespace fx {
namespace {

template <class Combine>
void combine(TensorIn a, TensorIn b, TensorOut out, Combine f) {
    const size_t n = elementCount(out.shape);
    if (n == 0) return;
    const size_t c = static_cast<size_t>(out.shape.c);
    const bool fullA = elementCount(a.shape) == n;
    const bool fullB = elementCount(b.shape) == n;
    if (fullA && fullB) {
        for (size_t i = 0; i < n; ++i) out.data[i] = f(a.data[i], b.data[i]);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const float x = fullA ? a.data[i] : a.data[i % c];
        const float y = fullB ? b.data[i] : b.data[i % c];
        out.data[i] = f(x, y);
    }
}

}  // namespace

void binaryOp(const ModelOp& op, TensorIn a, TensorIn b, TensorOut out) {
    if (op.kind == Add)
        combine(a, b, out, [](float x, float y) { return x + y; });
    else
        combine(a, b, out, [](float x, float y) { return x * y; });
    applyActivation(op.activation, out.data, elementCount(out.shape));
}

}  // namespace fx
