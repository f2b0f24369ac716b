// Views of NHWC float32 tensors (n = 1) handed to the kernels, and the
// padding rule shared by convolutions and pools.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nn/model.h"

namespace fx {

inline size_t elementCount(const TensorShape& s) {
    return static_cast<size_t>(s.n) * static_cast<size_t>(s.h) * static_cast<size_t>(s.w) *
           static_cast<size_t>(s.c);
}

struct TensorIn {
    const float* data;
    TensorShape shape;
};

struct TensorOut {
    float* data;
    TensorShape shape;
};

// Zeros placed before the data along one axis: SAME (padding 0) puts half of
// the total, rounded down, before; VALID (any other value) pads nothing.
inline int padBefore(int32_t padding, int kernel, int stride, int inSize, int outSize) {
    if (padding != 0) return 0;
    const long long total = static_cast<long long>(kernel) + static_cast<long long>(stride) * (outSize - 1) - inSize;
    return total > 0 ? static_cast<int>(total / 2) : 0;
}

}  // namespace fx
