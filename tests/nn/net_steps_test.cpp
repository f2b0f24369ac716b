// Fusing element-wise ops into the convolution before them: which ops join a
// step, which results are stored, and that every stored value has the bits
// of the ops run one by one.
#include "nn/net_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "nn/net.h"
#include "nn_test_util.h"
#include "op_builders.h"

namespace fx {
// Found by argument lookup from inside the vector comparison.
static bool operator==(const NetStep& a, const NetStep& b) {
    return a.first == b.first && a.count == b.count && a.stored == b.stored;
}
}  // namespace fx

namespace fx::test {
namespace {

// Runs `net` fused and a twin op by op on the same input, on every path, and
// compares every tensor a step stores right after the step (later steps may
// reuse its bytes).
void expectStepsMatchOpByOp(const Model& model, uint32_t seed) {
    PathGuard guard;
    for (KernelPath path : availablePaths()) {
        setKernelPath(path);
        Net fused, alone;
        ASSERT_TRUE(fused.load(model));
        ASSERT_TRUE(alone.load(model));
        const std::vector<float> in = randomValues(fused.tensors()[fused.inputIndex()].size(), seed);
        std::copy(in.begin(), in.end(), fused.input());
        std::copy(in.begin(), in.end(), alone.input());
        for (size_t step = 0; step < fused.steps().size(); ++step) {
            const NetStep& s = fused.steps()[step];
            fused.runStep(step);
            for (size_t k = 0; k < s.count; ++k) alone.runOp(s.first + k);
            for (size_t k = 0; k < s.count; ++k) {
                if (!(s.stored >> k & 1u)) continue;
                const int32_t t = fused.ops()[s.first + k].op.out;
                const TensorSpan &a = fused.tensors()[t], &b = alone.tensors()[t];
                EXPECT_TRUE(a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0)
                    << kernelPathName(path) << " op " << s.first + k << " tensor " << t;
            }
        }
    }
}

// Small binary16 values of both signs: 0x3000 is 0.125; every fourth one negative.
template <size_t N>
void smallWeights(uint16_t (&weights)[N]) {
    for (size_t i = 0; i < N; ++i) weights[i] = static_cast<uint16_t>((i % 4 == 0 ? 0x8000 : 0) | (0x3000 + 37 * i));
}

// A small graph with every case of the planner:
//   0 Conv 3x3 (t0 -> t1), 1 Relu (t1 -> t2), 2 Add(t2, t1) -> t3: one step;
//     t1 is read again by the Add, so stored; t2 only carried on;
//   3 Relu6 t3 -> t4 alone: a step takes at most two fused ops;
//   4 DepthwiseConv t4 -> t5, 5 Mul(t5, gate t6) -> t7: a per-channel input does not fuse;
//   6 Conv 1x1 t7 -> t8, 7 HardSwish t8 -> t7: it would overwrite the conv's input;
//   8 DepthwiseConv t7 -> t9, 9 Add(t4, t9) -> t10: fuses with the value as
//     the right operand;
//   10 Mul(t4, gate t6) -> t11, 11 Add(t11, t10) -> t12, 12 Relu -> t13 (the
//     output): a per-channel Mul takes the two after it.
struct StepModel {
    TensorShape shapes[14] = {shape(5, 6, 2), shape(5, 6, 3), shape(5, 6, 3), shape(5, 6, 3), shape(5, 6, 3),
                              shape(5, 6, 3), shape(1, 1, 3), shape(5, 6, 3), shape(5, 6, 3), shape(5, 6, 3),
                              shape(5, 6, 3), shape(5, 6, 3), shape(5, 6, 3), shape(5, 6, 3)};
    ModelOp ops[13] = {
        windowOp(OpKind::Conv, 0, 1, window(3, 1), 0, 54),
        oneInputOp(OpKind::Relu, 1, 2),
        twoInputOp(OpKind::Add, 2, 1, 3),
        oneInputOp(OpKind::Relu6, 3, 4),
        windowOp(OpKind::DepthwiseConv, 4, 5, window(3, 1), 57, 84),
        twoInputOp(OpKind::Mul, 5, 6, 7),
        windowOp(OpKind::Conv, 7, 8, window(1, 1), 87, 96),
        oneInputOp(OpKind::HardSwish, 8, 7),
        windowOp(OpKind::DepthwiseConv, 7, 9, window(3, 1), 99, 126),
        twoInputOp(OpKind::Add, 4, 9, 10, ActRelu),
        twoInputOp(OpKind::Mul, 4, 6, 11),
        twoInputOp(OpKind::Add, 11, 10, 12),
        oneInputOp(OpKind::Relu, 12, 13),
    };
    uint16_t weights[129];
    Model model{shapes, 14, ops, 13, weights, 129, 0, 13, -1, 1};

    StepModel() { smallWeights(weights); }
};

TEST(NetSteps, FusesElementwiseChainsAfterConvolutions) {
    StepModel m;
    const std::vector<NetStep> expected = {{0, 3, 0b101}, {3, 1, 1}, {4, 1, 1},    {5, 1, 1},
                                           {6, 1, 1},     {7, 1, 1}, {8, 2, 0b10}, {10, 3, 0b100}};
    EXPECT_EQ(planSteps(m.model, decodeOps(m.model)), expected);
    expectStepsMatchOpByOp(m.model, 5);
}

// A residual whose Pad stands between the convolution and its Add:
//   0 Conv 1x1 t0 -> t1, 1 Pad t0 -> t2, 2 Add(t2, t1) -> t3, 3 Relu -> t4:
//     the Pad reads nothing the Conv writes, so it runs first and the Conv
//     takes the Add and the Relu;
//   4 DepthwiseConv t4 -> t5, 5 Mul(t5, gate t7) -> t6, 6 Add(t5, t6) -> t8:
//     the Mul reads the DepthwiseConv's result, so it stays after it.
struct ResidualModel {
    TensorShape shapes[9] = {shape(4, 5, 2), shape(4, 5, 3), shape(4, 5, 3), shape(4, 5, 3), shape(4, 5, 3),
                             shape(4, 5, 3), shape(4, 5, 3), shape(1, 1, 3), shape(4, 5, 3)};
    ModelOp ops[7] = {
        windowOp(OpKind::Conv, 0, 1, window(1, 1), 0, 6),
        padOp(0, 2, PadParams{0, 0, 0}),
        twoInputOp(OpKind::Add, 2, 1, 3),
        oneInputOp(OpKind::Relu, 3, 4),
        windowOp(OpKind::DepthwiseConv, 4, 5, window(3, 1), 9, 36),
        twoInputOp(OpKind::Mul, 5, 7, 6),
        twoInputOp(OpKind::Add, 5, 6, 8),
    };
    uint16_t weights[39];
    Model model{shapes, 9, ops, 7, weights, 39, 0, 8, -1, 1};

    ResidualModel() { smallWeights(weights); }
};

TEST(NetSteps, AnIndependentOpBetweenAConvolutionAndItsAddRunsFirst) {
    ResidualModel m;
    const std::vector<OpDesc> order = orderForFusion(m.model, decodeOps(m.model));
    std::vector<int32_t> outs;
    for (const OpDesc& op : order) outs.push_back(op.out);
    EXPECT_EQ(outs, (std::vector<int32_t>{2, 1, 3, 4, 5, 6, 8}));
    const std::vector<NetStep> expected = {{0, 1, 1}, {1, 3, 0b100}, {4, 1, 1}, {5, 2, 0b10}};
    EXPECT_EQ(planSteps(m.model, order), expected);
    expectStepsMatchOpByOp(m.model, 7);
}

// Each op by the tensor it writes, with whether each of its inputs was
// written before it: an order of ops that each write their own tensor keeps
// every value when it keeps these.
std::vector<std::tuple<int32_t, bool, bool>> readsAfterWrites(const std::vector<OpDesc>& ops) {
    std::set<int32_t> written;
    std::vector<std::tuple<int32_t, bool, bool>> reads;
    for (const OpDesc& op : ops) {
        reads.emplace_back(op.out, written.count(op.in0) > 0, inputCount(op.kind) == 2 && written.count(op.in1) > 0);
        written.insert(op.out);
    }
    std::sort(reads.begin(), reads.end());
    return reads;
}

TEST(NetSteps, EmbeddedModelsRunEveryOpAfterTheOpsItReads) {
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel}) {
        const std::vector<OpDesc> table = decodeOps(*model);
        const std::vector<OpDesc> order = orderForFusion(*model, table);
        EXPECT_EQ(readsAfterWrites(order), readsAfterWrites(table)) << model->opCount << " ops";
    }
    const std::vector<OpDesc> face = decodeOps(kFaceModel);
    EXPECT_LT(planSteps(kFaceModel, orderForFusion(kFaceModel, face)).size(), planSteps(kFaceModel, face).size());
}

TEST(NetSteps, EmbeddedModelsGiveTheBitsOfOpByOp) {
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel})
        expectStepsMatchOpByOp(*model, 9);
}

}  // namespace
}  // namespace fx::test
