#include "nn/kernel_path.h"
#include "nn/ops/conv_body.h"
#include "nn/ops/ops.h"
#include "nn/simd/vec4.h"

namespace fx {

void convolveGeneric(const ConvArgs& a) { convolveWith<Vec4>(a); }

void convolve(const NetOp& op, TensorIn in, TensorOut out) {
    const ModelOp& m = op.op;
    ConvArgs a{op.weights.data(), op.bias.data(), in, out, m.kernelH, m.kernelW, m.strideH, m.strideW,
               padBefore(m.padding, m.kernelH, m.strideH, in.shape.h, out.shape.h),
               padBefore(m.padding, m.kernelW, m.strideW, in.shape.w, out.shape.w)};
    switch (kernelPath()) {
#if defined(ORBFX_X86_PATHS)
    case KernelPath::Avx512:
        convolveAvx512(a);
        break;
    case KernelPath::Avx2:
        convolveAvx2(a);
        break;
#endif
    default:
        convolveGeneric(a);
        break;
    }
    applyActivation(m.activation, out.data, elementCount(out.shape));
}

}  // namespace fx
