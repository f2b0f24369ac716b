// The converter on small hand-made .tflite files: a conv with folded float16
// weights, and the inputs it must refuse with a message naming the problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/convert/tiny_flatbuffer.h"
#include "tools/convert/model_converter.h"
#include "tools/convert/tflite_file.h"

namespace {

using namespace fx::test;

// Builds a minimal flatbuffer model in memory, runs it through readTfModel and convertModel, and
// checks either the resulting records or the error text. TinyGraph collects tables in its vectors,
// and tensors and operators refer to each other by index into them, so a tensor must be added
// before an operator names it. convFile assembles one fixed graph on top of that, with ConvGraph
// choosing the deviation. One test checks the untouched graph field by field, the other feeds in
// one broken variant per case.
std::vector<uint8_t> halves(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> b;
    for (uint16_t v : values) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    return b;
}

// The patterns cover 1, 2, -3, the smallest subnormal, the largest finite half (65504) and
// negative zero, so a conversion that rounds, flushes or drops a sign would show up in the bitwise
// comparison.
const std::vector<uint16_t> kFilter = {0x3c00, 0x4000, 0xc200, 0x0001, 0x7bff, 0x8000};  // [3][1][1][2]
const std::vector<uint16_t> kBias = {0x3555, 0x0400, 0xbc00};

struct TinyGraph {
    // Buffer 0 is an empty table from the start, so index 0 can stand for "no constant data" and
    // real data starts at index 1.
    std::vector<FbObject> codes, buffers{table({})}, tensors, ops;
    std::vector<int32_t> inputs, outputs;

    int32_t tensor(const std::vector<int32_t>& shape, int type, std::vector<uint8_t> data = {}) {
        uint32_t buffer = 0;
        if (!data.empty()) {
            buffer = uint32_t(buffers.size());
            buffers.push_back(table({child(0, bytes(std::move(data)))}));
        }
        // Named before the push, so the number in the name equals the index returned below.
        const std::string name = "t" + std::to_string(tensors.size());
        tensors.push_back(
            table({child(0, int32s(shape)), scalar(1, 1, type), scalar(2, 4, buffer), child(3, text(name))}));
        return int32_t(tensors.size() - 1);
    }

    void op(int32_t builtin, const std::vector<int32_t>& in, const std::vector<int32_t>& out,
            std::vector<FbObject::Field> options = {}) {
        // Each operator gets its own code entry, even when the builtin repeats, which is why its
        // code index is just the last one. The one-byte field is capped at 127; the four-byte
        // field carries the full value.
        codes.push_back(table({scalar(0, 1, std::min(builtin, 127)), scalar(3, 4, builtin)}));
        std::vector<FbObject::Field> fields = {scalar(0, 4, int64_t(codes.size() - 1)), child(1, int32s(in)),
                                               child(2, int32s(out))};
        if (!options.empty()) fields.push_back(child(4, table(std::move(options))));
        ops.push_back(table(std::move(fields)));
    }

    std::vector<uint8_t> file(const std::string& identifier = "TFL3") const {
        const FbObject graph = table(
            {child(0, tables(tensors)), child(1, int32s(inputs)), child(2, int32s(outputs)), child(3, tables(ops))});
        const FbObject model =
            table({scalar(0, 4, 3), child(1, tables(codes)), child(2, tables({graph})), child(4, tables(buffers))});
        return FbWriter().file(model, identifier);
    }
};

// Knobs that turn the well-formed graph into a faulty one.
struct ConvGraph {
    int32_t outSize = 4;
    bool float32Filter = false;
    int32_t builtin = fx::TfConv2d;
    int32_t activation = 0;
    bool reluInputLeftOut = false;  // -1 in place of the RELU's input
};

// input 1x4x4x2 -> 1x1 CONV_2D to 3 channels (float16 filter and bias via DEQUANTIZE) -> RELU
std::vector<uint8_t> convFile(const ConvGraph& k, const std::string& identifier = "TFL3") {
    TinyGraph g;
    const int32_t in = g.tensor({1, 4, 4, 2}, fx::TfFloat32);
    int32_t filter;
    if (k.float32Filter) {
        // Six float32 values of four bytes each. The data must not be empty, or the tensor would
        // fall back to buffer 0 and not be a constant.
        filter = g.tensor({3, 1, 1, 2}, fx::TfFloat32, std::vector<uint8_t>(24, 0));
    } else {
        filter = g.tensor({3, 1, 1, 2}, fx::TfFloat32);
        // The two DEQUANTIZE operators come first, so the convolution is op 2 and the RELU op 3,
        // the numbers the expected messages quote. With a float32 filter this one is absent and
        // the later numbers drop by one.
        g.op(fx::TfDequantize, {g.tensor({3, 1, 1, 2}, fx::TfFloat16, halves(kFilter))}, {filter});
    }
    const int32_t bias = g.tensor({3}, fx::TfFloat32);
    g.op(fx::TfDequantize, {g.tensor({3}, fx::TfFloat16, halves(kBias))}, {bias});
    const int32_t mid = g.tensor({1, k.outSize, k.outSize, 3}, fx::TfFloat32);
    const int32_t out = g.tensor({1, k.outSize, k.outSize, 3}, fx::TfFloat32);
    g.op(k.builtin, {in, filter, bias}, {mid},
         {scalar(0, 1, 0), scalar(1, 4, 1), scalar(2, 4, 1), scalar(3, 1, k.activation)});
    g.op(fx::TfRelu, {k.reluInputLeftOut ? -1 : mid}, {out});
    g.inputs = {in};
    g.outputs = {out};
    return g.file(identifier);
}

TEST(ModelConverter, FoldsHalfWeightsIntoTheConvRecord) {
    const fx::ConvertedModel m = fx::convertModel(fx::readTfModel(convFile({})));
    // Of the seven tensors in the file only input, convolution result and RELU result remain; the
    // filter and bias tensors get no shape entry.
    ASSERT_EQ(m.shapes.size(), 3u);
    EXPECT_TRUE(m.shapes[0].h == 4 && m.shapes[0].c == 2 && m.shapes[2].w == 4 && m.shapes[2].c == 3);
    ASSERT_EQ(m.ops.size(), 2u);
    const fx::ModelOp& c = m.ops[0];
    const std::vector<int32_t> record = {c.kind,    c.in0,        c.in1,          c.out,        c.strideW, c.strideH,
                                         c.padding, c.activation, c.weightOffset, c.biasOffset, c.kernelH, c.kernelW};
    // The bias offset is 6 because offsets count 16-bit values, not bytes: the filter's 3x1x1x2
    // values fill 0 to 5. The -1 marks the unused second input.
    EXPECT_EQ(record, (std::vector<int32_t>{fx::opCode(fx::OpKind::Conv), 0, -1, 1, 1, 1, 0, 0, 0, 6, 1, 1}));
    EXPECT_TRUE(m.ops[1].kind == fx::opCode(fx::OpKind::Relu) && m.ops[1].in0 == 1 && m.ops[1].out == 2);
    std::vector<uint16_t> blob = kFilter;
    blob.insert(blob.end(), kBias.begin(), kBias.end());
    EXPECT_EQ(m.weights, blob);
    EXPECT_TRUE(m.inputIndex == 0 && m.outputIndex == 2 && m.output2Index == -1 && m.outputCount == 1);
}

TEST(ModelConverter, RefusesWhatItDoesNotExpect) {
    ConvGraph shrunk, float32Filter, unknownOp, clampActivation, leftOut;
    // With stride 1, SAME padding keeps the 4x4 size, so a declared 3x3 output contradicts the
    // input.
    shrunk.outSize = 3;
    float32Filter.float32Filter = true;
    unknownOp.builtin = 5;
    clampActivation.activation = 2;
    leftOut.reluInputLeftOut = true;
    const std::vector<uint8_t> good = convFile({});
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"output size against SAME padding", convFile(shrunk),
         "op 2 (builtin 3): output 1x3x3x3 does not follow from input 1x4x4x2"},
        {"float32 constant filter", convFile(float32Filter), "is not a dequantized float16 constant"},
        {"unknown builtin", convFile(unknownOp), "(builtin 5): unsupported op"},
        {"fused RELU_N1_TO_1", convFile(clampActivation), "unsupported fused activation 2"},
        {"left-out data input", convFile(leftOut), "op 3 (builtin 19): input 0 is missing"},
        {"other identifier", convFile({}, "TFL2"), "identifier TFL3 missing"},
        {"truncated file", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), "outside the"},
    };
    for (const auto& c : cases) {
        try {
            // Reading and converting share the try block, so a case may be refused at either
            // stage. Another exception type is not caught here and fails the test.
            fx::convertModel(fx::readTfModel(c.file));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const fx::ConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
