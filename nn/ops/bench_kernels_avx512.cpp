// Compiled with -mavx512f; run only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/peak_chains.h"
#include "nn/simd/vec16_avx512.h"

namespace fx {

extern const PeakChains kAvx512Chains = {runChains<Vec16Avx512, true>, runChains<Vec16Avx512, false>};

}  // namespace fx
#endif
