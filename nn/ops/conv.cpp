#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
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

}  // namespace fx
