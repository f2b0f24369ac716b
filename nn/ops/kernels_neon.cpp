// 64-bit ARM only; every AArch64 CPU has NEON.
#if defined(ORBFX_ARM64_PATHS)
#include "nn/ops/conv_body.h"
#include "nn/ops/elementwise_body.h"
#include "nn/ops/transposed_dots_body.h"
#include "nn/simd/vec4_neon.h"

namespace fx {

// Instantiates the shared kernel bodies four lanes wide: only the two convolutions take the NEON
// vector type, while the other seven entries use the same width argument as the generic table.
// Initialisers follow KernelTable's member order.
extern const KernelTable kNeonKernels = {convolveWith<Vec4Neon>,
                                         depthwiseConvolveWith<Vec4Neon>,
                                         mapKind<4>,
                                         combineKind<4>,
                                         sumPixels<4>,
                                         poolInto<4>,
                                         bilinearRow<4>,
                                         interleaveWithBias<4>,
                                         transposedDots<4>};

}  // namespace fx
#endif
