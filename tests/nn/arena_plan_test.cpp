// The tensor arena: when each tensor lives, in steps, and where the planner
// puts it, on small graphs and on the three networks.
#include "nn/arena_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "nn/net.h"
#include "nn/tensor_lives.h"
#include "nn_test_util.h"
#include "op_builders.h"

namespace fx::test {
namespace {

bool sameTime(const TensorLife& a, const TensorLife& b) { return a.first <= b.last && b.first <= a.last; }

// Offsets on cache lines inside the arena, and no byte shared by two tensors
// that live at the same time.
void expectSound(const std::vector<TensorLife>& lives, const ArenaPlan& plan, const std::string& name) {
    ASSERT_EQ(plan.offsets.size(), lives.size()) << name;
    for (size_t i = 0; i < lives.size(); ++i) {
        EXPECT_EQ(plan.offsets[i] % kTensorAlignment, 0u) << name << " tensor " << i;
        EXPECT_LE(plan.offsets[i] + lives[i].bytes, plan.bytes) << name << " tensor " << i;
        for (size_t j = 0; j < i; ++j) {
            if (!sameTime(lives[i], lives[j]) || lives[i].bytes == 0 || lives[j].bytes == 0) continue;
            EXPECT_TRUE(plan.offsets[i] + lives[i].bytes <= plan.offsets[j] ||
                        plan.offsets[j] + lives[j].bytes <= plan.offsets[i])
                << name << " tensors " << j << " and " << i;
        }
    }
}

TEST(ArenaPlan, PlacesTensorsAlignedAndReusesBytesOfDeadOnes) {
    struct Case {
        const char* name;
        std::vector<TensorLife> lives;
        std::vector<size_t> offsets;
        size_t bytes;
    };
    const Case cases[] = {
        {"a chain reuses the first buffer", {{256, 0, 0}, {256, 0, 1}, {256, 1, 2}}, {0, 256, 0}, 512},
        {"sizes round up to cache lines", {{4, 0, 1}, {100, 0, 1}, {64, 0, 1}}, {192, 0, 128}, 256},
        {"a gap below a live tensor is filled", {{128, 0, 0}, {128, 0, 1}, {64, 1, 1}}, {0, 128, 0}, 256},
        {"the largest goes first", {{64, 0, 0}, {192, 0, 1}, {128, 1, 1}}, {192, 0, 192}, 320},
        {"empty tensors take no bytes", {{0, 0, 0}, {64, 0, 0}}, {0, 0}, 64},
        {"no tensors", {}, {}, 0},
    };
    for (const Case& c : cases) {
        const ArenaPlan plan = planArena(c.lives);
        EXPECT_EQ(plan.offsets, c.offsets) << c.name;
        EXPECT_EQ(plan.bytes, c.bytes) << c.name;
        expectSound(c.lives, plan, c.name);
    }
}

// Small graphs and the (first, last) step of each tensor.
struct LivesCase {
    const char* name;
    std::vector<TensorShape> shapes;
    std::vector<ModelOp> ops;
    int32_t output;
    size_t stepCount;
    std::vector<std::pair<size_t, size_t>> lives;
};

TEST(TensorLives, SpanStepsAndKeepWhatOutlivesARun) {
    const TensorShape v = shape(2, 2, 4);
    const LivesCase cases[] = {
        // Step 0 fuses Add, Relu and Mul; t1 is read inside it. Step 2 reads t3
        // from step 0 and fuses a HardSwish.
        {"fused steps",
         {v, v, v, v, v, v, v},
         {twoInputOp(OpKind::Add, 0, 0, 1), oneInputOp(OpKind::Relu, 1, 2), twoInputOp(OpKind::Mul, 2, 1, 3),
          oneInputOp(OpKind::Relu6, 3, 4), twoInputOp(OpKind::Add, 4, 3, 5), oneInputOp(OpKind::HardSwish, 5, 6)},
         6,
         3,
         {{0, 2}, {0, 0}, {0, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 2}}},
        // t1 no op writes (kind 17), t3 read before it is written, t5 a Reshape
        // fills in part, t6 an append fills in part: all the whole run.
        {"kept the whole run",
         {shape(1, 4, 1), shape(1, 4, 1), shape(1, 4, 1), shape(1, 4, 1), shape(1, 4, 1), shape(1, 8, 1),
          shape(1, 9, 1), shape(1, 8, 1)},
         {oneInputOp(opKind(17), 0, 1), twoInputOp(OpKind::Add, 0, 1, 2), oneInputOp(OpKind::Relu, 3, 4),
          oneInputOp(OpKind::Relu, 2, 3), oneInputOp(OpKind::Reshape, 3, 5), concatOp(2, 3, 6, 1),
          concatOp(2, 3, 7, 1)},
         7,
         7,
         {{0, 6}, {0, 6}, {1, 6}, {0, 6}, {2, 2}, {0, 6}, {0, 6}, {6, 6}}},
        // Along channels: t2 is filled, t3 has a channel more than its inputs.
        {"channel joins",
         {shape(2, 2, 3), shape(2, 2, 3), shape(2, 2, 6), shape(2, 2, 7), shape(1, 36, 1)},
         {oneInputOp(OpKind::Relu6, 0, 1), concatOp(0, 1, 2, 3), concatOp(1, 0, 3, 3), concatOp(2, 1, 4, 1)},
         4,
         4,
         {{0, 3}, {0, 3}, {1, 3}, {0, 3}, {3, 3}}},
    };
    for (const LivesCase& c : cases) {
        const Model model{c.shapes.data(),
                          int32_t(c.shapes.size()),
                          c.ops.data(),
                          int32_t(c.ops.size()),
                          nullptr,
                          0,
                          0,
                          c.output,
                          -1,
                          1};
        const std::vector<OpDesc> ops = decodeOps(model);
        const std::vector<NetStep> steps = planSteps(model, ops);
        ASSERT_EQ(steps.size(), c.stepCount) << c.name;
        const std::vector<TensorLife> lives = tensorLives(model, ops, steps);
        ASSERT_EQ(lives.size(), c.lives.size()) << c.name;
        for (size_t t = 0; t < lives.size(); ++t) {
            EXPECT_EQ(lives[t].bytes, elementCount(c.shapes[t]) * sizeof(float)) << c.name << " tensor " << t;
            EXPECT_EQ(std::make_pair(lives[t].first, lives[t].last), c.lives[t]) << c.name << " tensor " << t;
        }
        expectSound(lives, planArena(lives), c.name);
    }
}

TEST(TensorLives, EmbeddedModelsGetASoundSmallerArena) {
    const struct {
        const char* name;
        const Model* model;
    } cases[] = {{"segmentation", &kSegmentationModel},
                 {"segmentation landscape", &kSegmentationLandscapeModel},
                 {"face", &kFaceModel}};
    for (const auto& c : cases) {
        const std::vector<OpDesc> ops = orderForFusion(*c.model, decodeOps(*c.model));
        const std::vector<TensorLife> lives = tensorLives(*c.model, ops, planSteps(*c.model, ops));
        const ArenaPlan plan = planArena(lives);
        expectSound(lives, plan, c.name);
        Net net;
        ASSERT_TRUE(net.load(*c.model));
        EXPECT_EQ(net.arenaBytes(), plan.bytes) << c.name;
        size_t apart = 0;
        for (size_t t = 0; t < net.tensors().size(); ++t) {
            apart += net.tensors()[t].size() * sizeof(float);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(net.tensors()[t].data()) % kTensorAlignment, 0u) << c.name << t;
        }
        EXPECT_LT(plan.bytes, apart / 2) << c.name;
    }
}

}  // namespace
}  // namespace fx::test
