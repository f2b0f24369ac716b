#include "nn/kernel_path.h"

#include <atomic>

#include "nn/ops/kernel_table.h"

namespace fx {
namespace {

struct PathKernels {
    KernelPath path;
    const KernelTable* kernels;
};

const PathKernels kPaths[] = {
    {KernelPath::Generic, &kGenericKernels},
#if defined(ORBFX_X86_PATHS)
    {KernelPath::Avx2, &kAvx2Kernels},
    {KernelPath::Avx512, &kAvx512Kernels},
#endif
};

std::atomic<const PathKernels*> gCurrent{nullptr};

const PathKernels* entryFor(KernelPath path) {
    for (const PathKernels& p : kPaths)
        if (p.path == path) return &p;
    return &kPaths[0];
}

// AVX2 rather than AVX-512 by default: on the AMD Zen 4 we measured, whose
// 512-bit units are double-pumped, the 16-wide path ran 10-70 % slower per
// network (more partial vectors for channel counts such as 24, 28 or 42).
KernelPath defaultPath() {
    if (kernelPathAvailable(KernelPath::Avx2)) return KernelPath::Avx2;
    return KernelPath::Generic;
}

const PathKernels& current() {
    const PathKernels* p = gCurrent.load(std::memory_order_acquire);
    if (!p) {
        p = entryFor(defaultPath());
        gCurrent.store(p, std::memory_order_release);
    }
    return *p;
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

KernelPath kernelPath() { return current().path; }

const KernelTable& activeKernels() { return *current().kernels; }

const KernelTable* kernelsOf(KernelPath path) {
    return kernelPathAvailable(path) ? entryFor(path)->kernels : nullptr;
}

bool setKernelPath(KernelPath path) {
    if (!kernelPathAvailable(path)) return false;
    gCurrent.store(entryFor(path), std::memory_order_release);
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
