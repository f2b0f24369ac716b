// The ceiling loops at the 4-wide width every CPU runs.
#include "nn/ops/mul_add_chains.h"
#include "nn/ops/peak_chains.h"
#include "nn/simd/vec4.h"

namespace fx {

extern const PeakChains kGenericChains = {runChains<Vec4, true>, runChains<Vec4, false>};

}  // namespace fx
