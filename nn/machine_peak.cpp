#include "nn/machine_peak.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "nn/ops/bench_kernels.h"

namespace fx {
namespace {

constexpr int kTrials = 5;

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best of several trials: the ceiling is what the machine can do when nothing interferes.
double bestGflops(double (*chains)(long, float*)) {
    volatile float keep = 0.0f;
    float seed[3] = {0.99999994f, 1e-7f, 0.0f};
    double best = 0.0;
    for (int t = 0; t < kTrials; ++t) {
        const auto t0 = std::chrono::steady_clock::now();
        const double ops = chains(4000000, seed);
        best = std::max(best, ops / seconds(t0) / 1e9);
        keep = seed[2];
    }
    (void)keep;
    return best;
}

double bestCopyGBs(size_t bytes, int repeats) {
    std::vector<char> src(bytes, 1), dst(bytes, 0);
    double best = 0.0;
    for (int t = 0; t < kTrials; ++t) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r) {
            src[r % bytes] = static_cast<char>(r);
            std::memcpy(dst.data(), src.data(), bytes);
        }
        best = std::max(best, 2.0 * static_cast<double>(bytes) * repeats / seconds(t0) / 1e9);
    }
    volatile char keep = dst[bytes / 2];
    (void)keep;
    return best;
}

}  // namespace

MachinePeak measureMachinePeak(KernelPath path) {
    const BenchKernels* k = benchKernelsOf(path);
    if (!k) return {0.0, 0.0, 0.0, 0.0};
    return {bestGflops(k->mulChains) + bestGflops(k->addChains), bestCopyGBs(128 << 10, 2000), bestCopyGBs(4 << 20, 20),
            bestCopyGBs(size_t(256) << 20, 1)};
}

}  // namespace fx
