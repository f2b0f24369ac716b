// One kernel per op kind. Each takes the named parameters of its kind (decoded
// from the table record once, nn/op_desc.h), reads its dimensions from the
// tensor views, overwrites its output and allocates nothing.
#pragma once
#include <cstdint>

#include "nn/model.h"
#include "nn/ops/fused_steps.h"
#include "nn/tensor.h"

namespace fx {

// act 1: x > 0 ? x : 0; act 2: clamp to [0, 6] keeping NaN and -0; others: unchanged.
void applyActivation(int32_t act, float* data, size_t count);

// Conv, DepthwiseConv, AvgPool, MaxPool: a window slid over the input.
struct WindowParams {
    int kernelH, kernelW, strideH, strideW;
    int32_t padding;  // 0 SAME, any other value VALID
    int32_t activation;
};

// Conv weights [kh][kw][Cin][Cout]; DepthwiseConv weights [kh][kw][C]; Cout
// biases. `then` lists the element-wise ops fused into the call (none by default).
void convolve(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
              const FusedSteps& then = FusedSteps{});
void depthwiseConvolve(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
                       const FusedSteps& then = FusedSteps{});

// The weights of each weighted kind: how many binary16 values of the blob it
// takes (then Cout biases), the order the kernel reads them in, given the
// widened values in the blob's order, where it differs, and the multiply-adds
// of one call.
// Conv: stored [Cout][kh][kw][Cin], kept [kh][kw][Cin][Cout], so one input
// value meets contiguous output channels.
int64_t convWeightCount(const WindowParams& p, const TensorShape& in, const TensorShape& out);
void keepConvWeights(const float* stored, const WindowParams& p, const TensorShape& in, const TensorShape& out,
                     float* kept);
uint64_t convMultiplyAdds(const WindowParams& p, const TensorShape& in, const TensorShape& out);
// DepthwiseConv: [kh][kw][C], kept as stored.
int64_t depthwiseWeightCount(const WindowParams& p, const TensorShape& in, const TensorShape& out);
uint64_t depthwiseMultiplyAdds(const WindowParams& p, const TensorShape& in, const TensorShape& out);

// kind AvgPool or MaxPool.
void pool(OpKind kind, const WindowParams& p, TensorIn in, TensorOut out);

// Padding is implied by the shapes; `padding` and `activation` are not read.
struct TransposedConvParams {
    int kernelH, kernelW, strideH, strideW;
};
// Weights [Cout][kh][kw][Cin], stored and kept so; Cout biases.
int64_t transposedWeightCount(const TransposedConvParams& p, const TensorShape& in, const TensorShape& out);
uint64_t transposedMultiplyAdds(const TransposedConvParams& p, const TensorShape& in, const TensorShape& out);
void transposedConvolve(const TransposedConvParams& p, const float* weights, const float* bias, TensorIn in,
                        TensorOut out);

// kind HardSwish, Relu, Relu6 or Sigmoid; any other leaves the output alone.
void unaryOp(OpKind kind, TensorIn in, TensorOut out);

// kind Add or Mul. An input whose count differs from the output's is a per-channel vector.
void binaryOp(OpKind kind, int32_t activation, TensorIn a, TensorIn b, TensorOut out,
              const FusedSteps& then = FusedSteps{});

void globalMean(TensorIn in, TensorOut out);

struct ResizeParams {
    bool nearest;
    bool alignCorners, halfPixelCenters;  // bilinear only
};
void resize(const ResizeParams& p, TensorIn in, TensorOut out);

// Zeros around the input; the amounts after it follow from the output shape.
struct PadParams {
    int top, left, channelsBefore;
};
void pad(const PadParams& p, TensorIn in, TensorOut out);

void reshape(TensorIn in, TensorOut out);

// Along channels (pixel by pixel), or one whole input after the other.
struct ConcatParams {
    bool alongChannels;
};
void concat(const ConcatParams& p, TensorIn a, TensorIn b, TensorOut out);

}  // namespace fx
