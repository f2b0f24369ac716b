// The 4-wide kernels every CPU runs.
#include "nn/ops/conv_body.h"
#include "nn/ops/elementwise_body.h"
#include "nn/ops/transposed_dots_body.h"
#include "nn/simd/vec4.h"

namespace fx {

extern const KernelTable kGenericKernels = {
    convolveWith<Vec4>, depthwiseConvolveWith<Vec4>, mapKind<4>,       combineKind<4>, sumPixels<4>, poolInto<4>,
    bilinearRow<4>,     interleaveWithBias<4>,       transposedDots<4>};

}  // namespace fx
