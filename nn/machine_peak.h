// Ceilings for the engine's figures, measured on this machine with one thread:
// separately rounded multiplies and adds per second at one kernel path's
// vector width (the sum of both rates: they issue on separate pipes), and copy
// bandwidth (bytes read plus bytes written) for a buffer that stays in L2, one
// the size of the largest tensors and one far larger than the caches.
// Takes about half a second.
#pragma once
#include "nn/ops/kernel_path.h"

namespace fx {

struct MachinePeak {
    double gflops;
    double cacheGBs;   // 128 KB copied again and again
    double tensorGBs;  // 4 MB copied, as a 256x256x16 float tensor
    double memoryGBs;  // 256 MB copied
};

// Zeros for a path this CPU cannot run.
MachinePeak measureMachinePeak(KernelPath path);

}  // namespace fx
