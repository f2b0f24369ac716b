/*
 * Packs a convolution's window, weights and tensors into one ConvArgs and hands it to the kernel
 * table in use, for full and depthwise convolution alike. The remaining functions work from window
 * and shapes alone: they check that the sizes agree, count weights and multiply-adds, and reorder
 * stored weights into the layout the tile loops read.
 */
#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

ConvArgs convArgs(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
                  const FusedSteps& then) {
    return {weights,
            bias,
            in,
            out,
            p.kernelH,
            p.kernelW,
            p.strideH,
            p.strideW,
            padBefore(p.padding, p.kernelH, p.strideH, in.shape.h, out.shape.h),
            padBefore(p.padding, p.kernelW, p.strideW, in.shape.w, out.shape.w),
            p.activation,
            then};
}

void convolve(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
              const FusedSteps& then) {
    activeKernels().conv(convArgs(p, weights, bias, in, out, then));
}

void depthwiseConvolve(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
                       const FusedSteps& then) {
    activeKernels().depthwiseConv(convArgs(p, weights, bias, in, out, then));
}

// The leading cast makes the whole product 64-bit, since it multiplies left to right.
int64_t convWeightCount(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return int64_t(out.c) * p.kernelH * p.kernelW * in.c;
}

// Moves the output channel from outermost to innermost, so one vector load picks up a tap's
// weights for neighbouring output channels. With 2 taps and 3 outputs, stored[2] (o = 1, k = 0)
// lands in kept[1]. The buffers must not overlap.
void keepConvWeights(const float* stored, const WindowParams& p, const TensorShape& in, const TensorShape& out,
                     float* kept) {
    const size_t taps = static_cast<size_t>(p.kernelH) * p.kernelW * in.c;
    for (int o = 0; o < out.c; ++o)
        for (size_t k = 0; k < taps; ++k) kept[k * out.c + o] = stored[o * taps + k];
}

uint64_t convMultiplyAdds(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return uint64_t(out.h) * out.w * out.c * p.kernelH * p.kernelW * in.c;
}

int64_t depthwiseWeightCount(const WindowParams& p, const TensorShape&, const TensorShape& out) {
    return int64_t(p.kernelH) * p.kernelW * out.c;
}

uint64_t depthwiseMultiplyAdds(const WindowParams& p, const TensorShape&, const TensorShape& out) {
    return uint64_t(out.h) * out.w * out.c * p.kernelH * p.kernelW;
}

namespace {

// Output size along one axis under SAME (padding 0) or VALID (any other value).
bool windowSize(int32_t padding, int32_t in, int32_t kernel, int32_t stride, int32_t out) {
    if (padding == 0) return out == (in + stride - 1) / stride;
    // Input 7, kernel 3, stride 2 gives 3. Without the first test, input 2 would pass with output
    // 1, as -1 / 2 truncates to 0.
    return in >= kernel && out == (in - kernel) / stride + 1;
}

}  // namespace

// The stride tests come first because windowSize divides by the stride.
bool windowFits(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return p.kernelH >= 1 && p.kernelW >= 1 && p.strideH >= 1 && p.strideW >= 1 &&
           windowSize(p.padding, in.h, p.kernelH, p.strideH, out.h) &&
           windowSize(p.padding, in.w, p.kernelW, p.strideW, out.w);
}

// The depthwise tile steps through input pixels by the output's channel count, so the two must
// match.
bool depthwiseFits(const WindowParams& p, const TensorShape& in, const TensorShape& out) {
    return windowFits(p, in, out) && in.c == out.c;
}

}  // namespace fx
