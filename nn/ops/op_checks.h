// What each kernel needs of its parameters and tensors to stay inside its
// buffers, defined beside the kernel; the load check (nn/model_check.cpp)
// asks them for every op, on shapes it has already found non-negative and
// below 2^31 elements.
#pragma once
#include <cstdint>

#include "nn/ops/ops.h"

namespace fx {

inline int64_t elements(const TensorShape& s) { return int64_t(s.n) * s.h * s.w * s.c; }

// Conv, DepthwiseConv, AvgPool, MaxPool: positive kernel and strides, and the
// output size SAME or VALID gives.
bool windowFits(const WindowParams& p, const TensorShape& in, const TensorShape& out);
bool depthwiseFits(const WindowParams& p, const TensorShape& in, const TensorShape& out);
bool poolFits(const WindowParams& p, const TensorShape& in, const TensorShape& out);
bool transposedConvFits(const TransposedConvParams& p);
bool unaryFits(const TensorShape& in, const TensorShape& out);
// Each input full size or at least one value per output channel.
bool binaryFits(const TensorShape& a, const TensorShape& b, const TensorShape& out);
bool globalMeanFits(const TensorShape& in, const TensorShape& out);
bool resizeFits(const TensorShape& in, const TensorShape& out);
bool padFits(const PadParams& p, const TensorShape& in, const TensorShape& out);
bool concatFits(const ConcatParams& p, const TensorShape& a, const TensorShape& b, const TensorShape& out);

}  // namespace fx
