// Which vector width the convolution kernels use. Every path gives bit-identical
// results; the widest one the CPU supports is picked at first use.
#pragma once

namespace fx {

enum class KernelPath { Generic, Avx2, Avx512 };

KernelPath kernelPath();
bool kernelPathAvailable(KernelPath path);
// Forces a path (tests, benchmarks); false when this CPU cannot run it.
bool setKernelPath(KernelPath path);
const char* kernelPathName(KernelPath path);

}  // namespace fx
