// Which vector width the kernels use; choosing a path also picks its kernel
// table (nn/ops/kernel_table.h), so a call does not branch on the path. Every
// path gives bit-identical results. At first use the widest path the CPU runs at full speed is picked
// (AVX-512, but AVX2 where 512-bit vectors are split in halves; NEON on
// 64-bit ARM), else the generic 4-wide path.
#pragma once

namespace fx {

struct KernelTable;

enum class KernelPath { Generic, Avx2, Avx512, Neon };
// Every path of every build; kernelPathAvailable tells which this CPU runs.
constexpr KernelPath kKernelPaths[] = {KernelPath::Generic, KernelPath::Avx2, KernelPath::Avx512, KernelPath::Neon};

KernelPath kernelPath();
bool kernelPathAvailable(KernelPath path);
// Forces a path (tests, benchmarks); false when this CPU cannot run it.
bool setKernelPath(KernelPath path);
const char* kernelPathName(KernelPath path);
// The path of that name ("generic", "avx2", "avx512", "neon"); false for any other.
bool kernelPathNamed(const char* name, KernelPath& path);
// The table of the current path.
const KernelTable& activeKernels();

}  // namespace fx
