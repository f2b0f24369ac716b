// The arithmetic-ceiling loops of each vector width (nn/ops/mul_add_chains.h),
// kept out of the kernel table: only the measurements call them.
#pragma once

namespace fx {

struct PeakChains {
    // Each returns the number of float operations it ran.
    double (*mulChains)(long rounds, float* seed);
    double (*addChains)(long rounds, float* seed);
};

extern const PeakChains kGenericChains;
#if defined(ORBFX_X86_PATHS)
extern const PeakChains kAvx2Chains;
extern const PeakChains kAvx512Chains;
#endif

}  // namespace fx
