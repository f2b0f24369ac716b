#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

// An input is either full size (read at i) or a per-channel vector (read at
// i mod C); walking pixels then channels gives i mod C without a division.
void binaryOp(OpKind kind, int32_t activation, TensorIn a, TensorIn b, TensorOut out, const FusedSteps& then) {
    const size_t n = elementCount(out.shape);
    if (n == 0) return;
    const size_t c = static_cast<size_t>(out.shape.c);
    activeKernels().combine(kind, activation, a.data, elementCount(a.shape) == n, b.data, elementCount(b.shape) == n,
                            out.data, n / c, c, then);
}

bool binaryFits(const TensorShape& a, const TensorShape& b, const TensorShape& out) {
    const int64_t n = elements(out);
    return (elements(a) == n || elements(a) >= out.c) && (elements(b) == n || elements(b) >= out.c);
}

}  // namespace fx
