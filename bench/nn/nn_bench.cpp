// Whole networks and single convolutions on every kernel path this CPU has.
// Single-threaded; compare with `orbfx net bench`.
#include <benchmark/benchmark.h>

#include <vector>

#include "nn/ops/kernel_path.h"
#include "nn/net.h"
#include "nn/net_stats.h"
#include "nn/ops/ops.h"

namespace {

std::vector<float> pattern(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>((i * 7919) % 256) / 255.0f;
    return v;
}

bool choosePath(benchmark::State& state, fx::KernelPath path) {
    if (fx::setKernelPath(path)) return true;
    state.SkipWithError("path not available on this CPU");
    return false;
}

void runNetwork(benchmark::State& state, const fx::Model* model, fx::KernelPath path) {
    if (!choosePath(state, path)) return;
    fx::Net net;
    net.load(*model);
    const std::vector<float> in = pattern(net.tensors()[net.inputIndex()].size());
    std::copy(in.begin(), in.end(), net.input());
    for (auto _ : state) {
        net.run();
        benchmark::DoNotOptimize(net.output()[0]);
    }
    const double flops = 2.0 * static_cast<double>(fx::convMultiplyAdds(net));
    state.counters["FLOP/s"] = benchmark::Counter(flops, benchmark::Counter::kIsIterationInvariantRate);
}

// One op on its own buffers, with weights in the net's order.
struct ConvShape {
    fx::OpKind kind;
    int inH, inW, cin, outH, outW, cout, k, s;
};

void runConv(benchmark::State& state, ConvShape c, fx::KernelPath path) {
    if (!choosePath(state, path)) return;
    const fx::WindowParams window{c.k, c.k, c.s, c.s, 0, fx::ActNone};
    const bool depthwise = c.kind == fx::OpKind::DepthwiseConv;
    const std::vector<float> weights = pattern(size_t(c.k) * c.k * c.cout * (depthwise ? 1 : c.cin));
    const std::vector<float> bias = pattern(c.cout);
    const std::vector<float> in = pattern(size_t(c.inH) * c.inW * c.cin);
    std::vector<float> out(size_t(c.outH) * c.outW * c.cout);
    const fx::TensorIn ti{in.data(), {1, c.inH, c.inW, c.cin}};
    const fx::TensorOut to{out.data(), {1, c.outH, c.outW, c.cout}};
    for (auto _ : state) {
        if (depthwise)
            fx::depthwiseConvolve(window, weights.data(), bias.data(), ti, to);
        else
            fx::convolve(window, weights.data(), bias.data(), ti, to);
        benchmark::DoNotOptimize(out[0]);
    }
    const double macs = double(c.outH) * c.outW * c.cout * c.k * c.k * (depthwise ? 1 : c.cin);
    state.counters["FLOP/s"] = benchmark::Counter(2.0 * macs, benchmark::Counter::kIsIterationInvariantRate);
}

struct NamedConv {
    const char* name;
    ConvShape shape;
};

const NamedConv kConvs[] = {
    {"conv3x3s2_256x256x3_to_16", {fx::OpKind::Conv, 256, 256, 3, 128, 128, 16, 3, 2}},
    {"conv1x1_128x128x16_to_16", {fx::OpKind::Conv, 128, 128, 16, 128, 128, 16, 1, 1}},
    {"conv1x1_64x64x16_to_72", {fx::OpKind::Conv, 64, 64, 16, 64, 64, 72, 1, 1}},
    {"conv1x1_16x16x88_to_2", {fx::OpKind::Conv, 16, 16, 88, 16, 16, 2, 1, 1}},
    {"conv1x1_32x32x128_to_24", {fx::OpKind::Conv, 32, 32, 128, 32, 32, 24, 1, 1}},
    {"depthwise3x3_128x128x16", {fx::OpKind::DepthwiseConv, 128, 128, 16, 128, 128, 16, 3, 1}},
    {"depthwise5x5s2_32x32x72", {fx::OpKind::DepthwiseConv, 32, 32, 72, 16, 16, 72, 5, 2}},
};

int registerAll() {
    struct NamedModel {
        const char* name;
        const fx::Model* model;
    };
    const NamedModel models[] = {{"seg", &fx::kSegmentationModel},
                                 {"seg_landscape", &fx::kSegmentationLandscapeModel},
                                 {"face", &fx::kFaceModel}};
    for (fx::KernelPath path : fx::kKernelPaths) {
        const std::string p = fx::kernelPathName(path);
        for (const NamedModel& m : models)
            benchmark::RegisterBenchmark(("net/" + std::string(m.name) + "/" + p).c_str(), runNetwork, m.model, path)
                ->Unit(benchmark::kMillisecond);
        for (const NamedConv& c : kConvs)
            benchmark::RegisterBenchmark(("op/" + std::string(c.name) + "/" + p).c_str(), runConv, c.shape, path)
                ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}

const int kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
