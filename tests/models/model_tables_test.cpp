// The generated network tables: the figures the engine and the analysis rely on,
// the tensor numbering and the weight blob layout the converter promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "nn/model.h"

namespace {

// Holds the three generated network tables against figures written out by hand. Each TableCase
// feeds the two parameterised tests, which check one model's counts, operation mix, tensor
// numbering and weight layout. The plain tests then compare the two segmentation tables record by
// record and pin single rows of the face and segmentation tables. No network is run and only
// constant tables are shared, so the tests do not depend on their order.
struct TableCase {
    const char* name;
    const fx::Model* model;
    fx::TensorShape input;
    int32_t shapes, ops, weights, output, output2, outputCount;
    std::map<fx::OpKind, int> kinds;
};
// Keeps the test listing readable: the case by its name, not its bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Must stay above kCases, which copies this map while the globals of this file are initialised in
// order. The counts add up to 136, the ops figure of both segmentation cases.
const std::map<fx::OpKind, int> kSegmentationKinds = {{fx::OpKind::Conv, 43},      {fx::OpKind::DepthwiseConv, 11},
                                                      {fx::OpKind::HardSwish, 11}, {fx::OpKind::Relu, 22},
                                                      {fx::OpKind::Sigmoid, 11},   {fx::OpKind::Add, 14},
                                                      {fx::OpKind::Mul, 10},       {fx::OpKind::GlobalMean, 10},
                                                      {fx::OpKind::Resize, 3},     {fx::OpKind::TransposedConv, 1}};

// Values follow the field order of TableCase, with input as n, h, w, c. Since op i writes tensor i
// + 1, shapes is ops + 1 and the last tensor's index equals ops. An output2 of -1 goes with an
// outputCount of 1.
const TableCase kCases[] = {
    {"segmentation", &fx::kSegmentationModel, {1, 256, 256, 3}, 137, 136, 106401, 136, -1, 1, kSegmentationKinds},
    {"segmentation_landscape",
     &fx::kSegmentationLandscapeModel,
     {1, 144, 256, 3},
     137,
     136,
     106401,
     136,
     -1,
     1,
     kSegmentationKinds},
    {"face",
     &fx::kFaceModel,
     {1, 128, 128, 3},
     91,
     90,
     101390,
     90,
     89,
     2,
     {{fx::OpKind::Conv, 21},
      {fx::OpKind::DepthwiseConv, 16},
      {fx::OpKind::Relu, 17},
      {fx::OpKind::Add, 16},
      {fx::OpKind::MaxPool, 3},
      {fx::OpKind::Pad, 11},
      {fx::OpKind::Reshape, 4},
      {fx::OpKind::Concat, 2}}},
};

class ModelTable : public testing::TestWithParam<TableCase> {};

TEST_P(ModelTable, HasTheExpectedFigures) {
    const TableCase& t = GetParam();
    const fx::Model& m = *t.model;
    EXPECT_EQ(m.shapeCount, t.shapes);
    EXPECT_EQ(m.opCount, t.ops);
    EXPECT_EQ(m.weightCount, t.weights);
    EXPECT_EQ(m.inputIndex, 0);
    EXPECT_EQ(m.outputIndex, t.output);
    EXPECT_EQ(m.output2Index, t.output2);
    EXPECT_EQ(m.outputCount, t.outputCount);
    const fx::TensorShape& in = m.shapes[0];
    EXPECT_TRUE(in.n == t.input.n && in.h == t.input.h && in.w == t.input.w && in.c == t.input.c);

    std::map<fx::OpKind, int> kinds;
    for (int i = 0; i < m.opCount; ++i) ++kinds[fx::opKind(m.ops[i].kind)];
    // Whole maps are compared, so a kind that kCases does not list fails just as a wrong count
    // does.
    EXPECT_EQ(kinds, t.kinds);
}

// Op i writes tensor i + 1 and reads only earlier tensors; weights, then bias,
// of each weighted op follow one another through the blob in op order.
TEST_P(ModelTable, NumbersTensorsAndTilesWeightsInOpOrder) {
    const fx::Model& m = *GetParam().model;
    int32_t cursor = 0;
    for (int i = 0; i < m.opCount; ++i) {
        const fx::ModelOp& op = m.ops[i];
        SCOPED_TRACE("op " + std::to_string(i));
        EXPECT_EQ(op.out, i + 1);
        EXPECT_TRUE(op.in0 >= 0 && op.in0 < op.out);
        // Lets -1 through for ops with one input; the next check ties a second input to exactly
        // Add, Mul and Concat.
        EXPECT_TRUE(op.in1 < op.out);
        EXPECT_EQ(op.in1 >= 0, fx::opKind(op.kind) == fx::OpKind::Add || fx::opKind(op.kind) == fx::OpKind::Mul ||
                                   fx::opKind(op.kind) == fx::OpKind::Concat);
        if (fx::opKind(op.kind) != fx::OpKind::Conv && fx::opKind(op.kind) != fx::OpKind::DepthwiseConv &&
            fx::opKind(op.kind) != fx::OpKind::TransposedConv)
            continue;
        const int32_t cout = m.shapes[op.out].c;
        // A depthwise filter sees one input channel, so its weights do not multiply by the input
        // depth.
        const int32_t cin = fx::opKind(op.kind) == fx::OpKind::DepthwiseConv ? 1 : m.shapes[op.in0].c;
        // Stops at the first gap or overlap, because each later offset is judged against the same
        // running cursor.
        ASSERT_EQ(op.weightOffset, cursor);
        // The segmentation head, 16 channels to 1 with a 2x2 kernel, takes 1 * 2 * 2 * 16 = 64
        // weights and 1 bias. It is the last weighted op, so it starts at 106336, its bias sits at
        // 106400 and the cursor ends at 106401.
        cursor += cout * op.kernelH * op.kernelW * cin;
        ASSERT_EQ(op.biasOffset, cursor);
        cursor += cout;
    }
    EXPECT_EQ(cursor, m.weightCount);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Models, ModelTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two segmentation tables share one op list; only the GlobalMean records
// differ: the general one stores kernel = stride = input size and VALID padding.
TEST(SegmentationTables, DifferOnlyInGlobalMeanFields) {
    const fx::Model& general = fx::kSegmentationModel;
    const fx::Model& landscape = fx::kSegmentationLandscapeModel;
    // Indexes both tables by one count, relying on the equal op counts that kCases lists for them.
    for (int i = 0; i < general.opCount; ++i) {
        SCOPED_TRACE("op " + std::to_string(i));
        const fx::ModelOp& g = general.ops[i];
        const fx::ModelOp& l = landscape.ops[i];
        EXPECT_TRUE(g.kind == l.kind && g.in0 == l.in0 && g.in1 == l.in1 && g.out == l.out);
        if (fx::opKind(g.kind) != fx::OpKind::GlobalMean) {
            EXPECT_TRUE(g.strideW == l.strideW && g.strideH == l.strideH && g.padding == l.padding &&
                        g.weightOffset == l.weightOffset && g.biasOffset == l.biasOffset && g.kernelH == l.kernelH &&
                        g.kernelW == l.kernelW);
            continue;
        }
        const fx::TensorShape& in = general.shapes[g.in0];
        EXPECT_TRUE(g.kernelH == in.h && g.kernelW == in.w && g.strideH == in.h && g.strideW == in.w && g.padding == 1);
        EXPECT_TRUE(l.kernelH == 0 && l.kernelW == 0 && l.strideH == 0 && l.strideW == 0 && l.padding == 0);
    }
}

// Rows the other engine parts depend on literally.
TEST(ModelTables, KeepTelltaleRows) {
    const fx::ModelOp& pad = fx::kFaceModel.ops[8];  // widens the skip path 64x64x24 -> 64x64x28
    const int32_t padRow[12] = {pad.kind,         pad.in0,        pad.in1,     pad.out,
                                pad.strideW,      pad.strideH,    pad.padding, pad.activation,
                                pad.weightOffset, pad.biasOffset, pad.kernelH, pad.kernelW};
    // Op 8 writes tensor 9 and has no second input. The 4 sits in biasOffset and equals the
    // channels added, 28 - 24; Pad is not a weighted op, so the tiling test skips that field.
    const int32_t expected[12] = {fx::opCode(fx::OpKind::Pad), 6, -1, 9, 0, 0, 0, 0, 0, 4, 0, 0};
    EXPECT_TRUE(std::equal(padRow, padRow + 12, expected));

    const fx::ModelOp& head = fx::kSegmentationModel.ops[134];  // 128x128x16 -> 256x256x1
    EXPECT_EQ(head.kind, fx::opCode(fx::OpKind::TransposedConv));
    EXPECT_TRUE(head.strideW == 2 && head.strideH == 2 && head.padding == 1 && head.kernelH == 2 && head.kernelW == 2);
    EXPECT_EQ(fx::kSegmentationModel.ops[135].kind, fx::opCode(fx::OpKind::Sigmoid));

    // These ops write tensors 89 and 90, the two outputs of the face model. The input order
    // matters: the 512 entries come from in0 and the 384 from in1.
    for (int i : {88, 89}) {  // anchors appended: 512 then 384
        const fx::ModelOp& c = fx::kFaceModel.ops[i];
        EXPECT_TRUE(fx::opKind(c.kind) == fx::OpKind::Concat && c.strideW == 1);
        EXPECT_EQ(fx::kFaceModel.shapes[c.in0].w, 512);
        EXPECT_EQ(fx::kFaceModel.shapes[c.in1].w, 384);
    }
}

}  // namespace
