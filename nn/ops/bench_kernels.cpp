#include "nn/ops/bench_kernels.h"

namespace fx {

extern const BenchKernels kGenericBench;
#if defined(ORBFX_X86_PATHS)
extern const BenchKernels kAvx2Bench;
extern const BenchKernels kAvx512Bench;
#endif
#if defined(ORBFX_ARM64_PATHS)
extern const BenchKernels kNeonBench;
#endif

const BenchKernels* benchKernelsOf(KernelPath path) {
    if (!kernelPathAvailable(path)) return nullptr;
#if defined(ORBFX_X86_PATHS)
    if (path == KernelPath::Avx2) return &kAvx2Bench;
    if (path == KernelPath::Avx512) return &kAvx512Bench;
#endif
#if defined(ORBFX_ARM64_PATHS)
    if (path == KernelPath::Neon) return &kNeonBench;
#endif
    return &kGenericBench;
}

}  // namespace fx
