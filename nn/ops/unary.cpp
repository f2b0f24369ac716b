#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

void unaryOp(OpKind kind, TensorIn in, TensorOut out) {
    activeKernels().map(kind, in.data, out.data, elementCount(out.shape));
}

bool unaryFits(const TensorShape& in, const TensorShape& out) { return elements(in) == elements(out); }

}  // namespace fx
