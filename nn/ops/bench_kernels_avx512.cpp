// Compiled with -mavx512f; run only when the CPU has it.
#if defined(ORBFX_X86_PATHS)
#include "nn/ops/bench_kernels.h"
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/tile_list_body.h"
#include "nn/simd/vec16_avx512.h"

namespace fx {

extern const BenchKernels kAvx512Bench = {runChains<Vec16Avx512, true>, runChains<Vec16Avx512, false>,
                                          listConvTiles<Vec16Avx512>, listDepthwiseTiles<Vec16Avx512>};

}  // namespace fx
#endif
