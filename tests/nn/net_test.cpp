// fx::Net: loading, table validation and running whole graphs.
#include "nn/net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "nn_test_util.h"
#include "op_builders.h"

// Counts allocations made while a test asks for it, to show that run() makes none.
static std::atomic<bool> gCountAllocations{false};
static std::atomic<int> gAllocations{0};

void* operator new(size_t size) {
    if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace fx::test {
namespace {

// Exact binary16 of a small integer (|k| < 2048).
uint16_t halfOf(int k) {
    if (k == 0) return 0;
    const uint16_t sign = k < 0 ? 0x8000 : 0;
    int m = k < 0 ? -k : k, e = 0;
    while ((m >> (e + 1)) != 0) ++e;
    return static_cast<uint16_t>(sign | ((e + 15) << 10) | ((m << (10 - e)) & 0x3FF));
}

// input 4x4x2 -> Conv 3x3 SAME to 3 channels -> Relu -> output; plus a record of kind 17.
struct SmallModel {
    TensorShape shapes[4] = {{1, 4, 4, 2}, {1, 4, 4, 3}, {1, 4, 4, 3}, {1, 1, 1, 5}};
    ModelOp ops[3] = {
        windowOp(OpKind::Conv, 0, 1, window(3, 1), 0, 54),
        oneInputOp(opKind(17), 0, 3),
        oneInputOp(OpKind::Relu, 1, 2),
    };
    uint16_t weights[57];
    Model model{shapes, 4, ops, 3, weights, 57, 0, 2, -1, 1};

    SmallModel() {
        for (int i = 0; i < 57; ++i) weights[i] = halfOf(i - 20);
    }
};

TEST(NetLoad, WidensAndReordersConvWeights) {
    SmallModel s;
    Net net;
    EXPECT_FALSE(net.isLoaded());
    EXPECT_EQ(net.input(), nullptr);
    ASSERT_TRUE(net.load(s.model));
    ASSERT_TRUE(net.isLoaded());
    const NetOp& conv = net.ops()[0];
    ASSERT_EQ(conv.weights.size(), 54u);
    for (int o = 0; o < 3; ++o)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                for (int i = 0; i < 2; ++i)
                    EXPECT_EQ(conv.weights[((y * 3 + x) * 2 + i) * 3 + o], float(((o * 3 + y) * 3 + x) * 2 + i - 20));
    EXPECT_EQ(conv.bias, (std::vector<float>{34.0f, 35.0f, 36.0f}));
    EXPECT_TRUE(net.ops()[1].weights.empty());
    EXPECT_TRUE(net.ops()[2].bias.empty());
    EXPECT_EQ(net.output(), net.secondOutput());
    EXPECT_EQ(net.tensors()[2].size(), 48u);
}

TEST(NetLoad, NegativeBiasOffsetGivesZeroBias) {
    SmallModel s;
    s.ops[0].biasOffset = -1;
    Net net;
    ASSERT_TRUE(net.load(s.model));
    EXPECT_EQ(net.ops()[0].bias, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST(NetLoad, RejectsInconsistentTables) {
    struct Case {
        const char* name;
        void (*breakIt)(SmallModel&);
    };
    const Case cases[] = {
        {"input index", [](SmallModel& s) { s.model.inputIndex = 4; }},
        {"output index", [](SmallModel& s) { s.model.outputIndex = -1; }},
        {"second output index", [](SmallModel& s) { s.model.outputCount = 2; }},
        {"op input index", [](SmallModel& s) { s.ops[2].in0 = 9; }},
        {"op output index", [](SmallModel& s) { s.ops[0].out = -2; }},
        {"op writes its input", [](SmallModel& s) { s.ops[2].out = 1; }},
        {"weights past the blob", [](SmallModel& s) { s.ops[0].weightOffset = 4; }},
        {"bias past the blob", [](SmallModel& s) { s.ops[0].biasOffset = 55; }},
        {"negative weight offset", [](SmallModel& s) { s.ops[0].weightOffset = -1; }},
        {"SAME output size", [](SmallModel& s) { s.ops[0].strideH = 2; }},
        {"VALID output size", [](SmallModel& s) { s.ops[0].padding = 1; }},
        {"zero stride", [](SmallModel& s) { s.ops[0].strideW = 0; }},
        {"zero kernel", [](SmallModel& s) { s.ops[0].kernelW = 0; }},
        {"negative dimension", [](SmallModel& s) { s.shapes[3].w = -1; }},
        {"batch of two", [](SmallModel& s) { s.shapes[3].n = 2; }},
        {"unary count", [](SmallModel& s) { s.shapes[2].c = 4; }},
        {"shape count", [](SmallModel& s) { s.model.shapeCount = 2; }},
    };
    for (const Case& c : cases) {
        SmallModel s;
        c.breakIt(s);
        Net net;
        ASSERT_TRUE(net.load(SmallModel().model));
        EXPECT_FALSE(net.load(s.model)) << c.name;
        EXPECT_FALSE(net.isLoaded()) << c.name;
        EXPECT_EQ(net.input(), nullptr) << c.name;
    }
}

TEST(NetLoad, RejectsInconsistentOperatorShapes) {
    // One op on its own two or three tensors; each row must be refused.
    struct Case {
        const char* name;
        TensorShape a, b, out;
        ModelOp op;
    };
    const Case cases[] = {
        {"depthwise channels",
         {1, 4, 4, 3},
         {},
         {1, 4, 4, 4},
         windowOp(OpKind::DepthwiseConv, 0, 2, window(1, 1), 0, -1)},
        {"add vector shorter than channels",
         {1, 4, 4, 3},
         {1, 1, 1, 2},
         {1, 4, 4, 3},
         twoInputOp(OpKind::Add, 0, 1, 2)},
        {"add second input missing", {1, 4, 4, 3}, {1, 4, 4, 3}, {1, 4, 4, 3}, twoInputOp(OpKind::Add, 0, -1, 2)},
        {"global mean output", {1, 4, 4, 3}, {}, {1, 1, 1, 4}, oneInputOp(OpKind::GlobalMean, 0, 2)},
        {"pool output size", {1, 4, 4, 3}, {}, {1, 3, 2, 3}, windowOp(OpKind::MaxPool, 0, 2, window(2, 2))},
        {"pad past the output", {1, 4, 4, 3}, {}, {1, 5, 5, 3}, padOp(0, 2, PadParams{1, 2, 0})},
        {"pad channels past the output", {1, 4, 4, 3}, {}, {1, 4, 4, 4}, padOp(0, 2, PadParams{0, 0, 2})},
        {"concat too long", {1, 1, 4, 1}, {1, 1, 3, 1}, {1, 1, 6, 1}, concatOp(0, 1, 2, 1)},
        {"channel concat too long", {1, 2, 2, 3}, {1, 2, 2, 2}, {1, 2, 2, 4}, concatOp(0, 1, 2, 3)},
        {"resize from nothing", {1, 0, 4, 3}, {}, {1, 2, 8, 3}, resizeOp(0, 2, ResizeParams{false, false, true})},
    };
    for (const Case& c : cases) {
        const TensorShape shapes[3] = {c.a, c.b.n ? c.b : TensorShape{1, 1, 1, 1}, c.out};
        const Model m{shapes, 3, &c.op, 1, nullptr, 0, 0, 2, -1, 1};
        Net net;
        EXPECT_FALSE(net.load(m)) << c.name;
    }
}

TEST(NetRun, SkipsUnknownKindsAndRunsTheGraph) {
    for (int32_t kind : {0, -1, 17}) {
        SmallModel s;
        s.ops[1].kind = kind;
        Net net;
        ASSERT_TRUE(net.load(s.model)) << kind;
        std::fill(net.tensors()[3].begin(), net.tensors()[3].end(), 42.0f);
        net.run();
        EXPECT_EQ(std::vector<float>(net.tensors()[3].begin(), net.tensors()[3].end()), std::vector<float>(5, 42.0f))
            << kind;
    }
    SmallModel s;
    Net net;
    ASSERT_TRUE(net.load(s.model));
    const std::vector<float> in = randomValues(32, 1);
    std::copy(in.begin(), in.end(), net.input());
    net.run();
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(net.output()[i], std::max(net.tensors()[1][i], 0.0f));
    // Spot check one conv output by hand: pixel (0, 0), channel 1 sees taps (1..2, 1..2).
    const NetOp& conv = net.ops()[0];
    float acc = conv.bias[1];
    for (int ky = 1; ky < 3; ++ky)
        for (int kx = 1; kx < 3; ++kx)
            for (int ci = 0; ci < 2; ++ci)
                acc = acc + conv.weights[((ky * 3 + kx) * 2 + ci) * 3 + 1] * in[((ky - 1) * 4 + kx - 1) * 2 + ci];
    EXPECT_EQ(net.tensors()[1][1], acc);
}

TEST(EmbeddedModels, FaceModelOutputs) {
    Net net;
    ASSERT_TRUE(net.load(kFaceModel));
    EXPECT_EQ(net.tensors()[net.outputIndex()].size(), 14336u);
    EXPECT_EQ(net.tensors()[net.output2Index()].size(), 896u);
    EXPECT_NE(net.output(), net.secondOutput());
}

// Runs a model on a fixed input and returns its first output.
std::vector<float> runOnce(Net& net, uint32_t seed, float lo, float hi) {
    const size_t n = net.tensors()[net.inputIndex()].size();
    std::vector<float> in = randomValues(n, seed);
    for (float& v : in) v = lo + (v + 1.0f) * 0.5f * (hi - lo);
    std::copy(in.begin(), in.end(), net.input());
    net.run();
    const size_t outN = net.tensors()[net.outputIndex()].size();
    return std::vector<float>(net.output(), net.output() + outN);
}

TEST(EmbeddedModels, EveryPathGivesTheSameBitsAndRunsRepeatably) {
    struct Case {
        const char* name;
        const Model* model;
        float lo, hi;
    };
    const Case cases[] = {{"segmentation", &kSegmentationModel, 0.0f, 1.0f},
                          {"segmentation landscape", &kSegmentationLandscapeModel, 0.0f, 1.0f},
                          {"face", &kFaceModel, -1.0f, 1.0f}};
    PathGuard guard;
    for (const Case& c : cases) {
        Net net;
        ASSERT_TRUE(net.load(*c.model)) << c.name;
        ASSERT_TRUE(setKernelPath(KernelPath::Generic));
        const std::vector<float> expected = runOnce(net, 11, c.lo, c.hi);
        for (float v : expected) ASSERT_TRUE(std::isfinite(v)) << c.name;
        for (KernelPath path : availablePaths()) {
            setKernelPath(path);
            runOnce(net, 12, c.lo, c.hi);  // a different frame first: nothing may carry over
            EXPECT_TRUE(sameBits(runOnce(net, 11, c.lo, c.hi), expected)) << c.name << " " << kernelPathName(path);
        }
    }
}

// Every model, so that every op kind of the three networks runs on every path.
TEST(EmbeddedModels, RunAllocatesNothing) {
    PathGuard guard;
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel}) {
        Net net;
        ASSERT_TRUE(net.load(*model));
        runOnce(net, 3, 0.0f, 1.0f);
        for (KernelPath path : availablePaths()) {
            setKernelPath(path);
            gAllocations = 0;
            gCountAllocations = true;
            int* probe = new int(1);  // the counter works
            asm volatile("" : : "g"(probe) : "memory");
            delete probe;
            ASSERT_EQ(gAllocations.exchange(0), 1);
            net.run();
            gCountAllocations = false;
            EXPECT_EQ(gAllocations.load(), 0) << kernelPathName(path);
        }
    }
}

// Every tensor a step reads from memory still holds what its writer stored,
// before and after the step, and the input and outputs still hold theirs
// after the run: the arena reuses no bytes too early.
TEST(EmbeddedModels, ArenaKeepsEveryValueUntilItsLastRead) {
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel}) {
        Net net;
        ASSERT_TRUE(net.load(*model));
        std::vector<std::vector<float>> stored(net.tensors().size());
        auto keep = [&](int32_t t) { stored[t].assign(net.tensors()[t].begin(), net.tensors()[t].end()); };
        auto intact = [&](int32_t t) {
            return sameBits(std::vector<float>(net.tensors()[t].begin(), net.tensors()[t].end()), stored[t]);
        };
        const std::vector<float> in = randomValues(net.tensors()[net.inputIndex()].size(), 4);
        std::copy(in.begin(), in.end(), net.input());
        keep(net.inputIndex());
        for (size_t s = 0; s < net.steps().size(); ++s) {
            const NetStep& step = net.steps()[s];
            const OpDesc& head = net.ops()[step.first].op;
            std::vector<int32_t> reads = {head.in0};
            if (head.kind == OpKind::Add || head.kind == OpKind::Mul || head.kind == OpKind::Concat)
                reads.push_back(head.in1);
            int32_t value = head.out;
            for (size_t k = 1; k < step.count; ++k) {
                const OpDesc& m = net.ops()[step.first + k].op;
                if (m.kind == OpKind::Add || m.kind == OpKind::Mul) reads.push_back(m.in0 == value ? m.in1 : m.in0);
                value = m.out;
            }
            for (int32_t t : reads) ASSERT_TRUE(intact(t)) << "before step " << s << " tensor " << t;
            net.runStep(s);
            for (int32_t t : reads) ASSERT_TRUE(intact(t)) << "after step " << s << " tensor " << t;
            for (size_t k = 0; k < step.count; ++k)
                if (step.stored >> k & 1u) keep(net.ops()[step.first + k].op.out);
        }
        for (int32_t t : {net.inputIndex(), net.outputIndex(), net.output2Index()})
            EXPECT_TRUE(intact(t)) << "after the run, tensor " << t;
    }
}

TEST(EmbeddedModels, SegmentationOutputIsAProbability) {
    Net net;
    ASSERT_TRUE(net.load(kSegmentationModel));
    runOnce(net, 3, 0.0f, 1.0f);
    for (size_t i = 0; i < 256 * 256; ++i) ASSERT_TRUE(net.output()[i] >= 0.0f && net.output()[i] <= 1.0f);
}

}  // namespace
}  // namespace fx::test
