// The measurement kernels at the 4-wide width every CPU runs.
#include "nn/ops/bench_kernels.h"
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/tile_list_body.h"
#include "nn/simd/vec4.h"

namespace fx {

extern const BenchKernels kGenericBench = {runChains<Vec4, true>, runChains<Vec4, false>, listConvTiles<Vec4>,
                                           listDepthwiseTiles<Vec4>};

}  // namespace fx
