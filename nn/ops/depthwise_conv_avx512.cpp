// Compiled with -mavx512f; called only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/conv_body.h"
#include "nn/simd/vec16_avx512.h"

namespace fx {

void depthwiseConvolveAvx512(const ConvArgs& a) { depthwiseConvolveWith<Vec16Avx512>(a); }

}  // namespace fx
#endif
