// Compiled with -mavx2; run only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/bench_kernels.h"
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/tile_list_body.h"
#include "nn/simd/vec8_avx2.h"

namespace fx {

extern const BenchKernels kAvx2Bench = {runChains<Vec8Avx2, true>, runChains<Vec8Avx2, false>, listConvTiles<Vec8Avx2>,
                                        listDepthwiseTiles<Vec8Avx2>};

}  // namespace fx
#endif
