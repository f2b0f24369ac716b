// 64-bit ARM only.
#if defined(ORBFX_ARM64_PATHS)
#include "nn/ops/bench_kernels.h"
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/tile_list_body.h"
#include "nn/simd/vec4_neon.h"

namespace fx {

// The explicit extern gives the table external linkage, which a const at namespace scope does not
// have by default.
extern const BenchKernels kNeonBench = {runChains<Vec4Neon, true>, runChains<Vec4Neon, false>, listConvTiles<Vec4Neon>,
                                        listDepthwiseTiles<Vec4Neon>};

}  // namespace fx
#endif
