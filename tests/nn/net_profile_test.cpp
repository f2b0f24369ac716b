// Grouping and figures of `orbfx net bench --profile`.
#include "nn/net_profile.h"

#include <gtest/gtest.h>

#include "nn_test_util.h"
#include "op_builders.h"

namespace fx::test {
namespace {

// input 4x4x2 -> Conv 3x3 to 3 channels -> Relu (one step), an unknown kind,
// Relu again (alone: the unknown kind stands between).
struct ProfiledModel {
    TensorShape shapes[5] = {{1, 4, 4, 2}, {1, 4, 4, 3}, {1, 4, 4, 3}, {1, 1, 1, 5}, {1, 4, 4, 3}};
    ModelOp ops[4] = {windowOp(OpKind::Conv, 0, 1, window(3, 1), 0, 54), oneInputOp(OpKind::Relu, 1, 2),
                      oneInputOp(opKind(17), 0, 3), oneInputOp(OpKind::Relu, 2, 4)};
    uint16_t weights[57] = {};
    Model model{shapes, 5, ops, 4, weights, 57, 0, 4, -1, 1};
};

TEST(NetProfile, GroupsByKindAndShapeWithWorkAndShare) {
    ProfiledModel m;
    Net net;
    ASSERT_TRUE(net.load(m.model));
    EXPECT_EQ(timeEachStep(net, 3).size(), 3u);

    const std::vector<double> stepMs = {1.5, 7.0, 0.5};  // the unknown kind's time is left out
    const std::vector<ProfileRow> kinds = profileByKind(net, stepMs);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].label, "Conv +Relu");
    EXPECT_EQ(kinds[0].ops, 2);
    EXPECT_DOUBLE_EQ(kinds[0].ms, 1.5);
    EXPECT_DOUBLE_EQ(kinds[0].share, 0.75);
    EXPECT_EQ(kinds[0].flops, 2u * 16 * 3 * 9 * 2);
    EXPECT_EQ(kinds[0].bytes, (32u + 54 + 3 + 48) * 4);  // the conv's result stays in registers
    EXPECT_EQ(kinds[1].label, "Relu");
    EXPECT_EQ(kinds[1].flops, 0u);
    EXPECT_EQ(kinds[1].bytes, (48u + 48) * 4);

    const std::vector<ProfileRow> shapes = profileByShape(net, stepMs);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].label, "Conv 3x3/1 4x4x2 -> 4x4x3 +Relu");
    EXPECT_EQ(shapes[1].label, "Relu 4x4x3 -> 4x4x3");
}

}  // namespace
}  // namespace fx::test
