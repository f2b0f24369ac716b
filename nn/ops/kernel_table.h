// Kernels that exist once per vector width, gathered into one table per
// kernel path; nn/ops/kernel_path.h picks the one calls go through. The
// per-width files are compiled with their own target flags, so the arguments
// are plain pointers and views, no library containers.
#pragma once
#include "nn/ops/fused_steps.h"
#include "nn/ops/ops.h"
#include "nn/tensor.h"

namespace fx {

// One Conv or DepthwiseConv call, padding already worked out. The
// activation and then the fused steps apply to each value before it is stored.
struct ConvArgs {
    const float* weights;  // Conv [kh][kw][Cin][Cout]; DepthwiseConv [kh][kw][C]
    const float* bias;     // Cout values
    TensorIn in;
    TensorOut out;
    int kernelH, kernelW, strideH, strideW, padTop, padLeft;
    int32_t activation;
    FusedSteps then;
};

// The arguments of one call for an op's parameters (nn/ops/conv.cpp).
ConvArgs convArgs(const WindowParams& p, const float* weights, const float* bias, TensorIn in, TensorOut out,
                  const FusedSteps& then);

// Source columns of one output column of a bilinear resize and their weights.
struct ResizeTap {
    int i0, i1;
    float w0, w1;
};

struct KernelTable {
    void (*conv)(const ConvArgs&);
    void (*depthwiseConv)(const ConvArgs&);
    // HardSwish, Relu, Relu6 or Sigmoid of n values (in may equal out); other kinds do nothing.
    void (*map)(OpKind kind, const float* in, float* out, size_t n);
    // act(a op b) for Add or Mul over `pixels` rows of c values, then the fused
    // steps; an input that is not full is one row.
    void (*combine)(OpKind kind, int32_t act, const float* a, bool fullA, const float* b, bool fullB, float* out,
                    size_t pixels, size_t c, const FusedSteps& then);
    // Per-channel sums over `pixels` rows of c values.
    void (*sumPixels)(const float* in, size_t pixels, int c, float* sum);
    // One pooled pixel: acc (c values) takes each of `count` window pixels in
    // turn, the larger value for MaxPool (a NaN is passed over), the sum for AvgPool.
    void (*poolInto)(OpKind kind, const float* const* taps, int count, int c, float* acc);
    // `count` output pixels of c channels blended from two source rows.
    void (*bilinearRow)(const float* row0, const float* row1, float wy0, float wy1, const ResizeTap* taps, int count,
                        int c, float* out);
    // out[2 i] = bias + a[i], out[2 i + 1] = bias + b[i] for i < n: one output
    // row of a 2-wide, stride-2 transposed convolution to one channel.
    void (*interleaveWithBias)(const float* a, const float* b, float bias, int n, float* out);
    // Transposed-convolution dots: dots[d * dotStride + p] = 0 + x[p * cin + ci] * w[d * cin + ci]
    // summed over ci in order, for weight rows d < rows and pixels p < pixels.
    void (*transposedDots)(const float* x, int pixels, const float* w, int cin, int rows, float* dots, int dotStride);
};

extern const KernelTable kGenericKernels;
#if defined(ORBFX_X86_PATHS)
extern const KernelTable kAvx2Kernels;
extern const KernelTable kAvx512Kernels;
#endif
#if defined(ORBFX_ARM64_PATHS)
extern const KernelTable kNeonKernels;
#endif

}  // namespace fx
