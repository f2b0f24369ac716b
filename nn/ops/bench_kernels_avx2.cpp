// Compiled with -mavx2; run only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/peak_chains.h"
#include "nn/simd/vec8_avx2.h"

namespace fx {

extern const PeakChains kAvx2Chains = {runChains<Vec8Avx2, true>, runChains<Vec8Avx2, false>};

}  // namespace fx
#endif
