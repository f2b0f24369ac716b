/*
 * Builds the bytes of an ONNX model from an engine model. GraphBuilder decodes the ops and appends
 * nodes and weights to one graph message, op by op, then adds the graph's name, input and outputs.
 * The engine keeps tensors as NHWC while ONNX image ops read NCHW, so nchw_ records which order
 * each exported tensor has; an op must come after those that produce its inputs, or that record is
 * read too early. Engine tensors are named t0, t1 and so on, helper values x0, x1. The first op
 * that cannot be expressed ends the build with a message.
 */
#include "tools/orbfx/onnx_export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "nn/half.h"
#include "nn/op_desc.h"
#include "nn/tensor.h"
#include "tools/orbfx/protobuf_writer.h"

namespace fx {
namespace {

// Field numbers and codes of onnx.proto.
enum : int {
    // Values repeat because every protobuf message numbers its own fields: kModelIrVersion and
    // kNodeInput are both 1. The prefix tells the message a constant belongs to, so it must only
    // be used there.
    kModelIrVersion = 1,
    kModelProducer = 2,
    kModelGraph = 7,
    kModelOpset = 8,
    kOpsetVersion = 2,
    kGraphNode = 1,
    kGraphName = 2,
    kGraphInitializer = 5,
    kGraphInput = 11,
    kGraphOutput = 12,
    kNodeInput = 1,
    kNodeOutput = 2,
    kNodeOpType = 4,
    kNodeAttribute = 5,
    kAttrName = 1,
    kAttrInt = 3,
    kAttrString = 4,
    kAttrInts = 8,
    kAttrType = 20,
    kAttrTypeInt = 2,
    kAttrTypeString = 3,
    kAttrTypeInts = 7,
    kTensorDims = 1,
    kTensorDataType = 2,
    kTensorName = 8,
    kTensorRawData = 9,
    kFloat = 1,
    kInt64 = 7,
    kValueName = 1,
    kValueType = 2,
    kTypeTensor = 1,
    kTensorTypeElem = 1,
    kTensorTypeShape = 2,
    kShapeDim = 1,
    kDimValue = 1,
};

// One complete node attribute: its name, its value, and a type code that must agree with the field
// holding the value. The C++ type of the second argument picks the constructor, which is why
// callers write int64_t(0): a bare 0 would fit both the integer and the pointer version and not
// compile.
struct Attr {
    ProtoMessage m;
    Attr(const char* name, int64_t i) {
        m.bytes(kAttrName, name);
        m.varint(kAttrInt, uint64_t(i));
        m.varint(kAttrType, kAttrTypeInt);
    }
    Attr(const char* name, const char* s) {
        m.bytes(kAttrName, name);
        m.bytes(kAttrString, s);
        m.varint(kAttrType, kAttrTypeString);
    }
    Attr(const char* name, std::initializer_list<int64_t> ints) {
        m.bytes(kAttrName, name);
        for (int64_t v : ints) m.varint(kAttrInts, uint64_t(v));
        m.varint(kAttrType, kAttrTypeInts);
    }
};

// SAME or VALID padding before and after along one axis.
struct AxisPad {
    int before, after;
};
// For SAME (0), the total is what the windows need beyond the input: in 8, out 4, kernel 3, stride
// 2 need 3 * 2 + 3 - 8 = 1, and what padBefore does not take goes after. With kernel 1 the total
// is -1, and the comparison keeps the padding after at 0.
AxisPad windowPad(int32_t padding, int kernel, int stride, int in, int out) {
    const int before = padBefore(padding, kernel, stride, in, out);
    const int total = padding == 0 ? (out - 1) * stride + kernel - in : 0;
    return {before, total > before ? total - before : 0};
}

// The attributes Conv and the pools share: a window over in -> out.
struct WindowAttrs {
    Attr kernel, strides, pads;
};
WindowAttrs windowAttrs(const WindowParams& w, const TensorShape& in, const TensorShape& out) {
    const AxisPad ph = windowPad(w.padding, w.kernelH, w.strideH, in.h, out.h);
    const AxisPad pw = windowPad(w.padding, w.kernelW, w.strideW, in.w, out.w);
    // ONNX lists the pads as all starts, then all ends: top, left, bottom, right.
    return {Attr("kernel_shape", {w.kernelH, w.kernelW}), Attr("strides", {w.strideH, w.strideW}),
            Attr("pads", {ph.before, pw.before, ph.after, pw.after})};
}

class GraphBuilder {
public:
    // The model is held by reference, so it has to outlive the builder. Each tensor starts out
    // marked NCHW, and only addReorder clears a mark.
    GraphBuilder(const Model& model) : model_(model), nchw_(size_t(model.shapeCount), true) {}

    bool build(std::string& error) {
        const std::vector<OpDesc> ops = decodeOps(model_);
        if (ops.empty()) return fail("the model has no ops", error);
        for (const OpDesc& op : ops)
            if (!addOp(op, error)) return false;
        graph_.bytes(kGraphName, "orbfx");
        const TensorShape& in = model_.shapes[model_.inputIndex];
        // The input is declared as NCHW: an engine input of 1 x 256 x 256 x 3 becomes {1, 3, 256,
        // 256}, so a caller has to supply the channels as separate planes.
        graph_.message(kGraphInput, valueInfo(tensorName(model_.inputIndex), {in.n, in.c, in.h, in.w}));
        addOutput(model_.outputIndex);
        // A second output that is the same tensor as the first is declared only once.
        if (model_.outputCount > 1 && model_.output2Index != model_.outputIndex) addOutput(model_.output2Index);
        return true;
    }
    std::string modelBytes() const {
        ProtoMessage opset;
        // HardSwish, which addOp emits, first appears in opset 14; a lower number here would make
        // that node invalid.
        opset.varint(kOpsetVersion, 14);
        ProtoMessage m;
        m.varint(kModelIrVersion, 7);
        m.bytes(kModelProducer, "orbfx");
        m.message(kModelGraph, graph_);
        m.message(kModelOpset, opset);
        return m.str();
    }

private:
    static bool fail(const std::string& message, std::string& error) {
        error = message;
        return false;
    }
    static std::string tensorName(int32_t index) { return "t" + std::to_string(index); }
    // The counter only grows, so no helper name comes up twice. ONNX needs this, as each value in
    // a graph may be written only once.
    std::string fresh() { return "x" + std::to_string(next_++); }
    const TensorShape& shape(int32_t t) const { return model_.shapes[t]; }

    // Nodes land in the graph in call order, and ONNX requires a value's producer to come before
    // its readers, so helper nodes have to be added first. Inputs are told apart by position; an
    // empty name leaves an optional one out.
    void node(const char* type, std::initializer_list<std::string> in, const std::string& out,
              std::initializer_list<const Attr*> attrs = {}) {
        ProtoMessage n;
        for (const std::string& i : in) n.bytes(kNodeInput, i);
        n.bytes(kNodeOutput, out);
        n.bytes(kNodeOpType, type);
        for (const Attr* a : attrs) n.message(kNodeAttribute, a->m);
        graph_.message(kGraphNode, n);
    }
    // An initializer of the given element type; the bytes are the host's
    // (little-endian, as ONNX stores raw data).
    std::string initializer(int dataType, std::initializer_list<int64_t> dims, const void* data, size_t bytes) {
        const std::string name = fresh();
        ProtoMessage t;
        for (int64_t d : dims) t.varint(kTensorDims, uint64_t(d));
        t.varint(kTensorDataType, uint64_t(dataType));
        t.bytes(kTensorName, name);
        t.bytes(kTensorRawData, std::string(static_cast<const char*>(data), bytes));
        graph_.message(kGraphInitializer, t);
        return name;
    }
    // The product of dims has to equal the number of values. Empty dims make a scalar, which needs
    // exactly one value.
    std::string floats(const std::vector<float>& v, std::initializer_list<int64_t> dims) {
        return initializer(kFloat, dims, v.data(), v.size() * sizeof(float));
    }
    // Makes a one-dimensional tensor, the form in which Reshape, Resize and Pad take shapes and
    // amounts as inputs.
    std::string int64s(std::initializer_list<int64_t> values) {
        return initializer(kInt64, {int64_t(values.size())}, values.begin(), values.size() * sizeof(int64_t));
    }
    // Built from the inside out: dimensions, shape, tensor type, type, and last the named value.
    // The element type is fixed to float, so it suits only float inputs and outputs.
    static ProtoMessage valueInfo(const std::string& name, std::initializer_list<int64_t> dims) {
        ProtoMessage shape;
        for (int64_t d : dims) {
            ProtoMessage dim;
            dim.varint(kDimValue, uint64_t(d));
            shape.message(kShapeDim, dim);
        }
        ProtoMessage tensor;
        tensor.varint(kTensorTypeElem, kFloat);
        tensor.message(kTensorTypeShape, shape);
        ProtoMessage type;
        type.message(kTypeTensor, tensor);
        ProtoMessage v;
        v.bytes(kValueName, name);
        v.message(kValueType, type);
        return v;
    }
    std::vector<float> blob(int32_t offset, size_t count) const {
        std::vector<float> v(count);
        // Weights are stored as 16-bit half floats and exported as 32-bit ones. The offset counts
        // weights, not bytes.
        for (size_t i = 0; i < count; ++i) v[i] = halfToFloat(model_.weights[size_t(offset) + i]);
        return v;
    }
    // Weights stored [rows][kh][kw][cols], as ONNX takes them: [rows][cols][kh][kw],
    // or [cols][rows][kh][kw] with colsFirst.
    std::vector<float> onnxWeights(int32_t offset, int rows, int kh, int kw, int cols, bool colsFirst) const {
        const std::vector<float> stored = blob(offset, size_t(rows) * kh * kw * cols);
        std::vector<float> w(stored.size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                for (int y = 0; y < kh; ++y)
                    for (int x = 0; x < kw; ++x) {
                        // With 8 rows, 4 cols and a 3 x 3 kernel, the weight at r 1, y 0, x 2, c 3
                        // is stored at ((1 * 3 + 0) * 3 + 2) * 4 + 3 = 47. It goes to (7 * 3 + 0)
                        // * 3 + 2 = 65, or with colsFirst, where outer is 3 * 8 + 1 = 25, to 227.
                        const size_t outer = colsFirst ? size_t(c) * rows + r : size_t(r) * cols + c;
                        w[(outer * kh + y) * kw + x] = stored[((size_t(r) * kh + y) * kw + x) * cols + c];
                    }
        return w;
    }
    std::string bias(const OpDesc& op) {
        const int c = shape(op.out).c;
        // One value per output channel; a negative offset means the op has no bias, and zeros
        // stand in so that the node still gets three inputs.
        return floats(op.biasOffset >= 0 ? blob(op.biasOffset, size_t(c)) : std::vector<float>(size_t(c), 0.f), {c});
    }
    // What an op's own node writes: its output, or a value its activation reads.
    std::string beforeActivation(int32_t activation, int32_t out) {
        // Works as a pair with activate, which must get the same activation and the name returned
        // here. Without an activation the op's node writes the output tensor itself; with ActRelu
        // it writes a helper value, and activate adds the Relu from there to the output.
        return activation == ActNone ? tensorName(out) : fresh();
    }
    // The activation of `produced` into the op's output; none: nothing to do.
    void activate(int32_t activation, const std::string& produced, int32_t out) {
        if (activation == ActRelu) node("Relu", {produced}, tensorName(out));
        // In this opset Clip takes its bounds as scalar inputs, not as attributes, hence the empty
        // dims.
        if (activation == ActRelu6) node("Clip", {produced, floats({0.f}, {}), floats({6.f}, {})}, tensorName(out));
    }
    // The engine's order of t, as a tensor of its NHWC shape.
    std::string engineOrder(int32_t t) {
        if (!nchw_[size_t(t)]) return tensorName(t);
        // Output axis i is input axis perm[i], so 1 x 3 x 8 x 16 becomes 1 x 8 x 16 x 3.
        const Attr perm("perm", {0, 2, 3, 1});
        const std::string out = fresh();
        node("Transpose", {tensorName(t)}, out, {&perm});
        return out;
    }
    bool imageInputs(const OpDesc& op, std::string& error) {
        const bool two = inputCount(op.kind) == 2;
        // in1 is looked up only for kinds with two inputs, as its value means nothing for the
        // others.
        if (nchw_[size_t(op.in0)] && (!two || nchw_[size_t(op.in1)])) return true;
        return fail(std::string(kindName(op.kind)) + " reads a reshaped tensor", error);
    }

    bool addOp(const OpDesc& op, std::string& error) {
        if (!isKnownKind(op.kind)) return fail("an op of unknown kind " + std::to_string(int(op.kind)), error);
        const TensorShape &in = shape(op.in0), &out = shape(op.out);
        const std::string x = tensorName(op.in0), y = tensorName(op.out);
        // These two accept tensors in either order and settle the order of their output
        // themselves. Everything past the next check can rely on NCHW inputs.
        if (op.kind == OpKind::Reshape || op.kind == OpKind::Concat) return addReorder(op, error);
        if (!imageInputs(op, error)) return false;
        switch (op.kind) {
            case OpKind::Conv:
            case OpKind::DepthwiseConv: return addConv(op), true;
            case OpKind::TransposedConv: return addTransposedConv(op), true;
            case OpKind::HardSwish: node("HardSwish", {x}, y); return true;
            case OpKind::Relu: node("Relu", {x}, y); return true;
            // Here x is already the value to clip, so activate writes the op's only node.
            case OpKind::Relu6: activate(ActRelu6, x, op.out); return true;
            case OpKind::Sigmoid: node("Sigmoid", {x}, y); return true;
            case OpKind::Add:
            case OpKind::Mul: {
                const std::string sum = beforeActivation(op.activation, op.out);
                node(op.kind == OpKind::Add ? "Add" : "Mul", {x, tensorName(op.in1)}, sum);
                activate(op.activation, sum, op.out);
                return true;
            }
            case OpKind::GlobalMean: node("GlobalAveragePool", {x}, y); return true;
            case OpKind::AvgPool:
            case OpKind::MaxPool: {
                const WindowAttrs a = windowAttrs(op.window, in, out);
                // With 0 the average divides by the real pixels under the window alone: where a 3
                // x 3 window hangs over a corner by one row and one column, four values are
                // divided by 4, not 9.
                const Attr exclude("count_include_pad", int64_t(0));
                const std::string pooled = beforeActivation(op.window.activation, op.out);
                if (op.kind == OpKind::MaxPool)
                    node("MaxPool", {x}, pooled, {&a.kernel, &a.strides, &a.pads});
                else
                    node("AveragePool", {x}, pooled, {&a.kernel, &a.strides, &a.pads, &exclude});
                activate(op.window.activation, pooled, op.out);
                return true;
            }
            case OpKind::Resize: {
                const ResizeParams& r = op.resize;
                // alignCorners wins when both flags are set. The nearest_mode below has an effect
                // only when the mode is "nearest".
                const char* coordinates = r.alignCorners       ? "align_corners"
                                          : r.halfPixelCenters ? "half_pixel"
                                                               : "asymmetric";
                const Attr mode("mode", r.nearest ? "nearest" : "linear"),
                    transform("coordinate_transformation_mode", coordinates),
                    nearest("nearest_mode", r.alignCorners || r.halfPixelCenters ? "round_prefer_ceil" : "floor");
                // The two empty names leave out Resize's roi and scales inputs; the wanted size
                // comes as the fourth, in NCHW order.
                node("Resize", {x, "", "", int64s({out.n, out.c, out.h, out.w})}, y, {&mode, &transform, &nearest});
                return true;
            }
            case OpKind::Pad: {
                const PadParams& p = op.pad;
                // ONNX wants four starts and then four ends, each in N, C, H, W order. The ends
                // are what remains of the growth: 10 rows padded to 13 with top 1 leave 13 - 10 -
                // 1 = 2 at the bottom.
                const std::string pads = int64s({0, p.channelsBefore, p.top, p.left, 0, out.c - in.c - p.channelsBefore,
                                                 out.h - in.h - p.top, out.w - in.w - p.left});
                node("Pad", {x, pads}, y);
                return true;
            }
            case OpKind::Reshape:
            case OpKind::Concat: break;  // above
        }
        return true;
    }

    void addConv(const OpDesc& op) {
        const TensorShape &in = shape(op.in0), &out = shape(op.out);
        const WindowParams& w = op.window;
        const bool depthwise = op.kind == OpKind::DepthwiseConv;
        const int kh = w.kernelH, kw = w.kernelW, cin = in.c, cout = out.c;
        // Stored [Cout][kh][kw][Cin], depthwise [kh][kw][C]; ONNX takes [Cout][Cin / group][kh][kw].
        const std::vector<float> weights = depthwise ? onnxWeights(op.weightOffset, 1, kh, kw, cout, true)
                                                     : onnxWeights(op.weightOffset, cout, kh, kw, cin, false);
        const WindowAttrs a = windowAttrs(w, in, out);
        // A group per channel makes each depthwise filter read one channel, so the weights' second
        // dimension is 1; an ordinary convolution has one group and reads all cin channels.
        const Attr group("group", int64_t(depthwise ? cout : 1));
        const std::string conv = beforeActivation(w.activation, op.out);
        node("Conv", {tensorName(op.in0), floats(weights, {cout, depthwise ? 1 : cin, kh, kw}), bias(op)}, conv,
             {&a.kernel, &a.strides, &a.pads, &group});
        activate(w.activation, conv, op.out);
    }

    void addTransposedConv(const OpDesc& op) {
        const TensorShape &in = shape(op.in0), &out = shape(op.out);
        const TransposedConvParams& t = op.transposed;
        const int kh = t.kernelH, kw = t.kernelW, cin = in.c, cout = out.c;
        // Stored [Cout][kh][kw][Cin]; ONNX takes [Cin][Cout][kh][kw].
        const std::vector<float> weights = onnxWeights(op.weightOffset, cout, kh, kw, cin, true);
        // The full result has stride * (in - 1) + kernel rows, and ONNX's pads cut it down to out:
        // 16 rows with stride 2 and kernel 3 give 33, so for 32 the total is 1. The smaller half,
        // 0, is cut at the start and 1 at the end.
        const int totalH = t.strideH * (in.h - 1) + kh - out.h, totalW = t.strideW * (in.w - 1) + kw - out.w;
        const Attr kernel("kernel_shape", {kh, kw}), strides("strides", {t.strideH, t.strideW}),
            pads("pads", {totalH / 2, totalW / 2, totalH - totalH / 2, totalW - totalW / 2});
        node("ConvTranspose", {tensorName(op.in0), floats(weights, {cin, cout, kh, kw}), bias(op)}, tensorName(op.out),
             {&kernel, &strides, &pads});
    }

    // Reshape, and Concat not along channels, work on the engine's order and
    // leave their output in it; a Concat along channels of two images stays NCHW.
    bool addReorder(const OpDesc& op, std::string& error) {
        const TensorShape& out = shape(op.out);
        const std::string y = tensorName(op.out);
        if (op.kind == OpKind::Concat && op.concat.alongChannels && nchw_[size_t(op.in0)] && nchw_[size_t(op.in1)]) {
            const Attr axis("axis", int64_t(1));
            node("Concat", {tensorName(op.in0), tensorName(op.in1)}, y, {&axis});
            return true;
        }
        // Later ops depend on this mark: image ops refuse the tensor, and engineOrder passes it on
        // without a Transpose.
        nchw_[size_t(op.out)] = false;
        if (op.kind == OpKind::Reshape) {
            // engineOrder runs while the arguments are evaluated, so any Transpose it adds stands
            // in the graph before this Reshape. Elements must be in NHWC order first, since
            // Reshape keeps their sequence.
            node("Reshape", {engineOrder(op.in0), int64s({out.n, out.h, out.w, out.c})}, y);
            return true;
        }
        const std::string a = engineOrder(op.in0), b = engineOrder(op.in1);
        if (op.concat.alongChannels) {
            // Both inputs are in NHWC order here, so the channels are axis 3, not 1.
            const Attr axis("axis", int64_t(3));
            node("Concat", {a, b}, y, {&axis});
            return true;
        }
        // The join below puts all elements of the first input before those of the second, then
        // gives the result the output's shape. That works only if the counts add up: 512 and 384
        // elements need an output of 896.
        if (elementCount(out) != elementCount(shape(op.in0)) + elementCount(shape(op.in1)))
            return fail("a Concat whose output is larger than its inputs", error);
        const std::string flat = int64s({-1}), joined = fresh(), fa = fresh(), fb = fresh();
        node("Reshape", {a, flat}, fa);
        node("Reshape", {b, flat}, fb);
        const Attr axis("axis", int64_t(0));
        node("Concat", {fa, fb}, joined, {&axis});
        node("Reshape", {joined, int64s({out.n, out.h, out.w, out.c})}, y);
        return true;
    }

    // Outputs are handed over as NHWC whatever their order inside the graph. For an NCHW tensor
    // engineOrder adds a Transpose, and the graph's output then bears the helper's x name instead
    // of the t name.
    void addOutput(int32_t t) {
        const TensorShape& s = shape(t);
        graph_.message(kGraphOutput, valueInfo(engineOrder(t), {s.n, s.h, s.w, s.c}));
    }

    const Model& model_;
    std::vector<bool> nchw_;  // by tensor: NCHW, or the engine's order
    ProtoMessage graph_;
    int next_ = 0;
};

}  // namespace

// On failure the partly built graph is dropped with the builder, and the caller gets an empty
// string with the reason in error.
std::string onnxModel(const Model& model, std::string& error) {
    GraphBuilder b(model);
    if (!b.build(error)) return std::string();
    return b.modelBytes();
}

}  // namespace fx
