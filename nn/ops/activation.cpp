#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/ops.h"

namespace fx {

// The activations are the Relu and Relu6 kinds applied in place.
void applyActivation(int32_t act, float* data, size_t count) {
    if (act == ActRelu)
        activeKernels().map(OpKind::Relu, data, data, count);
    else if (act == ActRelu6)
        activeKernels().map(OpKind::Relu6, data, data, count);
}

}  // namespace fx
