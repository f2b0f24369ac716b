// Compiled with -mavx2; reached only through the table when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/conv_body.h"
#include "nn/ops/elementwise_body.h"
#include "nn/ops/transposed_dots_body.h"
#include "nn/simd/vec8_avx2.h"

namespace fx {

extern const KernelTable kAvx2Kernels = {convolveWith<Vec8Avx2>,
                                         depthwiseConvolveWith<Vec8Avx2>,
                                         mapKind<8>,
                                         combineKind<8>,
                                         sumPixels<8>,
                                         poolInto<8>,
                                         bilinearRow<8>,
                                         interleaveWithBias<8>,
                                         transposedDots<8>};

}  // namespace fx
#endif
