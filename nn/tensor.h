// Views of NHWC float32 tensors (n = 1) handed to the kernels, and the
// padding rule shared by every windowed op.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nn/model.h"

namespace fx {

inline size_t elementCount(const TensorShape& s) {
    return static_cast<size_t>(s.n) * static_cast<size_t>(s.h) * static_cast<size_t>(s.w) * static_cast<size_t>(s.c);
}

struct TensorIn {
    const float* data;
    TensorShape shape;
};

struct TensorOut {
    float* data;
    TensorShape shape;
};

// Zeros before the data along one axis when a kernel steps `stride` at a time
// over `steps` positions of a `span` long axis: half of the total, rounded
// down (the odd one goes after). Convolutions and pools step over their
// output; a transposed convolution steps over its input.
inline int samePadBefore(int kernel, int stride, int steps, int span) {
    const long long total = static_cast<long long>(kernel) + static_cast<long long>(stride) * (steps - 1) - span;
    return total > 0 ? static_cast<int>(total / 2) : 0;
}

// For a window op: SAME (padding 0) as above; VALID (any other value) pads nothing.
inline int padBefore(int32_t padding, int kernel, int stride, int inSize, int outSize) {
    return padding == 0 ? samePadBefore(kernel, stride, outSize, inSize) : 0;
}

}  // namespace fx
