// Compiled with -mavx2; called only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/conv_body.h"
#include "nn/simd/vec8_avx2.h"

namespace fx {

void convolveAvx2(const ConvArgs& a) { convolveWith<Vec8Avx2>(a); }

}  // namespace fx
#endif
