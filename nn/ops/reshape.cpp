#include <algorithm>
#include <cstring>

#include "nn/ops/ops.h"

namespace fx {

void reshape(TensorIn in, TensorOut out) {
    const size_t n = std::min(elementCount(in.shape), elementCount(out.shape));
    std::memcpy(out.data, in.data, sizeof(float) * n);
}

}  // namespace fx
