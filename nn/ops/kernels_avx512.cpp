// Compiled with -mavx512f; reached only through the table when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/conv_body.h"
#include "nn/ops/elementwise_body.h"
#include "nn/ops/transposed_dots_body.h"
#include "nn/simd/vec16_avx512.h"

namespace fx {

// Instantiates the shared kernel bodies sixteen lanes wide: the two convolutions take the vector
// type Vec16Avx512, the other entries just the lane count. Initialisers bind by position, so their
// order must stay that of KernelTable's members.
extern const KernelTable kAvx512Kernels = {convolveWith<Vec16Avx512>,
                                           depthwiseConvolveWith<Vec16Avx512>,
                                           mapKind<16>,
                                           combineKind<16>,
                                           sumPixels<16>,
                                           poolInto<16>,
                                           bilinearRow<16>,
                                           interleaveWithBias<16>,
                                           transposedDots<16>};

}  // namespace fx
#endif
