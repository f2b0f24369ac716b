// Which vector width the convolution kernels use; choosing a path also picks
// its kernel table (nn/ops/kernel_table.h). Every path gives bit-identical
// results; AVX2 is picked at first use when the CPU has it, else the generic
// 4-wide path. AVX-512 runs only when forced.
#pragma once

namespace fx {

enum class KernelPath { Generic, Avx2, Avx512 };

KernelPath kernelPath();
bool kernelPathAvailable(KernelPath path);
// Forces a path (tests, benchmarks); false when this CPU cannot run it.
bool setKernelPath(KernelPath path);
const char* kernelPathName(KernelPath path);

}  // namespace fx
