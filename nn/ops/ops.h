// One kernel per op kind. Each reads its dimensions from the tensor views,
// overwrites its output and allocates nothing.
#pragma once
#include <cstdint>

#include "nn/net.h"
#include "nn/tensor.h"

namespace fx {

void convolve(const NetOp& op, TensorIn in, TensorOut out);
void depthwiseConvolve(const NetOp& op, TensorIn in, TensorOut out);
void transposedConvolve(const NetOp& op, TensorIn in, TensorOut out);
// HardSwish, Relu, Relu6, Sigmoid.
void unaryOp(int32_t kind, TensorIn in, TensorOut out);
// Add, Mul; an input whose count differs from the output's is a per-channel vector.
void binaryOp(const ModelOp& op, TensorIn a, TensorIn b, TensorOut out);
void globalMean(TensorIn in, TensorOut out);
// AvgPool, MaxPool.
void pool(const ModelOp& op, TensorIn in, TensorOut out);
void resize(const ModelOp& op, TensorIn in, TensorOut out);
void pad(const ModelOp& op, TensorIn in, TensorOut out);
void reshape(TensorIn in, TensorOut out);
void concat(const ModelOp& op, TensorIn a, TensorIn b, TensorOut out);

// act 1: x > 0 ? x : 0; act 2: clamp to [0, 6] keeping NaN and -0; others: unchanged.
void applyActivation(int32_t act, float* data, size_t count);

}  // namespace fx
