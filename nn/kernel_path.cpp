#include "nn/kernel_path.h"

#include <atomic>

namespace fx {
namespace {

std::atomic<int> gPath{-1};

// AVX2 rather than AVX-512 by default: on the AMD Zen 4 we measured, whose
// 512-bit units are double-pumped, the 16-wide path ran 10-70 % slower per
// network (more partial vectors for channel counts such as 24, 28 or 42).
KernelPath defaultPath() {
    if (kernelPathAvailable(KernelPath::Avx2)) return KernelPath::Avx2;
    return KernelPath::Generic;
}

}  // namespace

bool kernelPathAvailable(KernelPath path) {
    switch (path) {
    case KernelPath::Generic:
        return true;
#if defined(ORBFX_X86_PATHS)
    case KernelPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case KernelPath::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
    default:
        return false;
    }
}

KernelPath kernelPath() {
    int p = gPath.load(std::memory_order_relaxed);
    if (p < 0) {
        p = static_cast<int>(defaultPath());
        gPath.store(p, std::memory_order_relaxed);
    }
    return static_cast<KernelPath>(p);
}

bool setKernelPath(KernelPath path) {
    if (!kernelPathAvailable(path)) return false;
    gPath.store(static_cast<int>(path), std::memory_order_relaxed);
    return true;
}

const char* kernelPathName(KernelPath path) {
    switch (path) {
    case KernelPath::Generic:
        return "generic";
    case KernelPath::Avx2:
        return "avx2";
    case KernelPath::Avx512:
        return "avx512";
    }
    return "?";
}

}  // namespace fx
