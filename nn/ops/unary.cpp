#include <cmath>

#include "nn/ops/kernel_table.h"
#include "nn/ops/ops.h"

namespace fx {

void unaryOp(int32_t kind, TensorIn in, TensorOut out) {
    const size_t n = elementCount(out.shape);
    if (kind == Sigmoid) {
        for (size_t i = 0; i < n; ++i) out.data[i] = 1.0f / (std::exp(-in.data[i]) + 1.0f);
        return;
    }
    activeKernels().map(kind, in.data, out.data, n);
}

}  // namespace fx
