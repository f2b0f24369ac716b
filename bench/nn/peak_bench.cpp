// The ceilings behind the engine's figures on every kernel path this CPU has:
// separately rounded multiplies plus adds per second (no FMA), one thread, and
// copy bandwidth at three sizes. Run under a quiet machine; print `uptime` beside.
#include <cstdio>
#include <initializer_list>

#include "nn/ops/kernel_path.h"
#include "nn/machine_peak.h"

int main() {
    std::printf("%-8s %12s %14s %14s %14s\n", "path", "GFLOP/s", "copy L2 GB/s", "copy 4MB GB/s", "copy 256MB GB/s");
    for (fx::KernelPath path : fx::kKernelPaths) {
        if (!fx::kernelPathAvailable(path)) continue;
        const fx::MachinePeak p = fx::measureMachinePeak(path);
        std::printf("%-8s %12.1f %14.1f %14.1f %14.1f\n", fx::kernelPathName(path), p.gflops, p.cacheGBs, p.tensorGBs,
                    p.memoryGBs);
    }
    return 0;
}
