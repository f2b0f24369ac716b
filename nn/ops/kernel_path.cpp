#include "nn/ops/kernel_path.h"

#include <atomic>
#include <cstring>

#if defined(ORBFX_X86_PATHS)
#include <cpuid.h>
#endif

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
#if defined(ORBFX_ARM64_PATHS)
    {KernelPath::Neon, &kNeonKernels},
#endif
};

std::atomic<const PathKernels*> gCurrent{nullptr};

const PathKernels* entryFor(KernelPath path) {
    for (const PathKernels& p : kPaths)
        if (p.path == path) return &p;
    return &kPaths[0];
}

#if defined(ORBFX_X86_PATHS)
struct X86Features {
    bool avx2 = false, avx512f = false;
};

// CPUID's feature bits, where the operating system saves the registers they
// use (XCR0), as the compiler's __builtin_cpu_supports reads them; that needs a
// runtime library that the macOS toolchain lacks.
X86Features readX86Features() {
    X86Features f;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return f;
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    const bool ymmSaved = (xcr0 & 0x06) == 0x06;  // SSE and AVX state
    const bool zmmSaved = (xcr0 & 0xe6) == 0xe6;  // and the opmask and upper ZMM state
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return f;
    f.avx2 = ymmSaved && (ebx & bit_AVX2);
    f.avx512f = zmmSaved && (ebx & bit_AVX512F);
    return f;
}

const X86Features& x86Features() {
    static const X86Features features = readX86Features();
    return features;
}

// AMD family 19h (Zen 4) splits every 512-bit operation into two 256-bit
// halves; there the 16-wide path ran 10-70 % slower per network than the
// 8-wide one (more partial vectors for channel counts such as 24, 28 or 42).
bool splitsWideVectors() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    const bool amd = ebx == 0x68747541 && edx == 0x69746e65 && ecx == 0x444d4163;  // "AuthenticAMD"
    if (!amd || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const unsigned baseFamily = (eax >> 8) & 0xF;
    const unsigned family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    return family == 0x19;
}
#endif

// A fixed rule rather than a race at start-up: timings taken while the host
// renders on the other cores swing by 20-30 %, more than the gap between the
// paths. AVX-512 where the CPU runs it at full width (on AMD Zen 5 it was
// faster than AVX2 on the face and landscape networks and level on the square
// one), else AVX2, else the generic path. Every 64-bit ARM CPU has NEON.
KernelPath defaultPath() {
#if defined(ORBFX_ARM64_PATHS)
    return KernelPath::Neon;
#else
#if defined(ORBFX_X86_PATHS)
    if (kernelPathAvailable(KernelPath::Avx512) && !splitsWideVectors()) return KernelPath::Avx512;
#endif
    if (kernelPathAvailable(KernelPath::Avx2)) return KernelPath::Avx2;
    return KernelPath::Generic;
#endif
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
        case KernelPath::Generic: return true;
#if defined(ORBFX_X86_PATHS)
        case KernelPath::Avx2: return x86Features().avx2;
        case KernelPath::Avx512: return x86Features().avx512f;
#endif
#if defined(ORBFX_ARM64_PATHS)
        case KernelPath::Neon: return true;
#endif
        default: return false;
    }
}

KernelPath kernelPath() { return current().path; }

const KernelTable& activeKernels() { return *current().kernels; }

bool setKernelPath(KernelPath path) {
    if (!kernelPathAvailable(path)) return false;
    gCurrent.store(entryFor(path), std::memory_order_release);
    return true;
}

const char* kernelPathName(KernelPath path) {
    switch (path) {
        case KernelPath::Generic: return "generic";
        case KernelPath::Avx2: return "avx2";
        case KernelPath::Avx512: return "avx512";
        case KernelPath::Neon: return "neon";
    }
    return "?";
}

bool kernelPathNamed(const char* name, KernelPath& path) {
    for (KernelPath p : kKernelPaths) {
        if (std::strcmp(name, kernelPathName(p)) != 0) continue;
        path = p;
        return true;
    }
    return false;
}

}  // namespace fx
