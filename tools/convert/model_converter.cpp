/*
 * Turns a parsed TFLite graph into the engine's tensor shapes, encoded op records and one blob of
 * half-float weights, and throws ConvertError at the first thing it can't express. A first pass
 * notes the Dequantize ops, which get no record of their own; a second converts the other ops in
 * list order. Each handler looks up its inputs, copies weights if it has them, numbers its output,
 * compares shapes and emits a record. The maps from TFLite tensors to engine tensors and weights
 * are shared by all handlers, so an op can read only what an earlier op or the graph input
 * supplied.
 */
#include "tools/convert/model_converter.h"

#include <map>
#include <string>

#include "nn/model_check.h"
#include "nn/op_desc.h"
#include "nn/ops/op_checks.h"

namespace fx {
namespace {

// An empty shape, a scalar, gives 1, and a zero dimension gives 0. The 64-bit product keeps 65536
// x 65536 from wrapping.
int64_t elementCount(const std::vector<int32_t>& shape) {
    int64_t n = 1;
    for (int32_t d : shape) n *= d;
    return n;
}

bool sameShape(const TensorShape& a, const TensorShape& b) {
    return a.n == b.n && a.h == b.h && a.w == b.w && a.c == b.c;
}

std::string describe(const TensorShape& s) {
    return std::to_string(s.n) + "x" + std::to_string(s.h) + "x" + std::to_string(s.w) + "x" + std::to_string(s.c);
}

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more doesn't shift
// into the sign of an int. FF FF FF FF gives -1.
int32_t littleEndianInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Holds the state of one conversion. Nothing is reset between runs: a second run() on the same
// object would find the graph input already numbered and fail.
class Converter {
public:
    explicit Converter(const TfModel& model) : tf_(model) {}

    ConvertedModel run() {
        if (tf_.inputs.size() != 1) fail("the graph must have one input");
        if (tf_.outputs.empty() || tf_.outputs.size() > 2) fail("the graph must have one or two outputs");
        // Constants are noted before any op is converted, so a Dequantize may stand anywhere in
        // the list, even after the convolution that uses its result.
        for (size_t i = 0; i < tf_.ops.size(); ++i)
            if (tf_.ops[i].builtin == TfDequantize) noteDequantize(i);
        const int32_t input = tf_.inputs[0];
        if (tf_.tensors[size_t(input)].type != TfFloat32) fail("the graph input is not float32");
        // The input is the first tensor added, so it gets engine number 0; inputIndex below relies
        // on that.
        addTensor(input);
        for (size_t i = 0; i < tf_.ops.size(); ++i) {
            opIndex_ = int(i);
            if (tf_.ops[i].builtin != TfDequantize) convertOp(tf_.ops[i]);
        }
        // Back to -1, so that failures from here on are not blamed on the last op.
        opIndex_ = -1;
        // A dequantized tensor that no filter or bias took is an error: its values would otherwise
        // be left out of the result without notice.
        for (const auto& [tensor, used] : weightUsed_)
            if (!used) fail("dequantized tensor '" + tf_.tensors[size_t(tensor)].name + "' feeds no weight");
        out_.inputIndex = 0;
        // The lookup comes after all ops, when each produced tensor has its number. An output that
        // no op wrote, or that is a dequantized constant, fails here.
        out_.outputIndex = fxTensor(tf_.outputs[0]);
        out_.outputCount = int32_t(tf_.outputs.size());
        out_.output2Index = out_.outputCount == 2 ? fxTensor(tf_.outputs[1]) : -1;
        return out_;
    }

private:
    // Prefixes the message with the current op, as in "op 7 (builtin 0): ...", or leaves it bare
    // while opIndex_ is -1. Being noreturn, it may end a switch case or a function that must
    // return a value.
    [[noreturn]] void fail(const std::string& why) const {
        if (opIndex_ < 0) throw ConvertError(why);
        const TfOperator& op = tf_.ops[size_t(opIndex_)];
        const std::string name = op.builtin == TfCustom ? op.customCode : "builtin " + std::to_string(op.builtin);
        throw ConvertError("op " + std::to_string(opIndex_) + " (" + name + "): " + why);
    }

    // Records which float16 constant stands behind a float32 result. The result gets no engine
    // number, so only appendWeights can take it; an op that reads it as an ordinary operand fails
    // in fxTensor.
    void noteDequantize(size_t i) {
        opIndex_ = int(i);
        const TfOperator& op = tf_.ops[i];
        if (op.inputs.size() != 1 || op.outputs.size() != 1 || op.inputs[0] < 0)
            fail("expected one input and one output");
        const TfTensor& src = tf_.tensors[size_t(op.inputs[0])];
        const TfTensor& dst = tf_.tensors[size_t(op.outputs[0])];
        if (src.type != TfFloat16) fail("dequantizes a tensor that is not float16");
        if (dst.type != TfFloat32) fail("dequantizes into a tensor that is not float32");
        // Two bytes per element: a [16, 3, 3, 8] filter has 1152 elements and needs 2304 bytes.
        // appendWeights copies the whole buffer and relies on this.
        if (tf_.buffers[src.buffer].size() != size_t(elementCount(src.shape)) * 2)
            fail("float16 constant '" + src.name + "' has the wrong byte count");
        if (src.shape != dst.shape) fail("dequantize changes the shape");
        dequantized_[op.outputs[0]] = op.inputs[0];
        weightUsed_[op.outputs[0]] = false;
        opIndex_ = -1;
    }

    // Brings ranks 2 to 4 to n, h, w, c with the channels last: [1, 10, 32] becomes 1x1x10x32 and
    // [1, 64] becomes 1x1x1x64. Other ranks fail.
    TensorShape tfShape(int32_t tensor) const {
        const std::vector<int32_t>& d = tf_.tensors[size_t(tensor)].shape;
        TensorShape s{};
        if (d.size() == 4)
            s = {d[0], d[1], d[2], d[3]};
        else if (d.size() == 3)
            s = {d[0], 1, d[1], d[2]};
        else if (d.size() == 2)
            s = {d[0], 1, 1, d[1]};
        else
            fail("tensor '" + tf_.tensors[size_t(tensor)].name + "' has rank " + std::to_string(d.size()));
        // The batch must be 1 and the other sizes positive, so zero or unknown (-1) dimensions are
        // refused for every tensor that gets a number.
        if (s.n != 1 || s.h <= 0 || s.w <= 0 || s.c <= 0)
            fail("tensor '" + tf_.tensors[size_t(tensor)].name + "' has shape " + describe(s));
        return s;
    }

    // Gives a tensor the next engine number, which is its position in out_.shapes. Each tensor is
    // added once, by the graph input or by the one op that writes it.
    void addTensor(int32_t tensor) {
        if (index_.count(tensor)) fail("tensor '" + tf_.tensors[size_t(tensor)].name + "' is written twice");
        if (tf_.tensors[size_t(tensor)].type != TfFloat32)
            fail("tensor '" + tf_.tensors[size_t(tensor)].name + "' is not float32");
        index_[tensor] = int32_t(out_.shapes.size());
        out_.shapes.push_back(tfShape(tensor));
    }

    // Fails unless the tensor is already numbered, which makes the order of ops in the graph the
    // order of execution.
    int32_t fxTensor(int32_t tensor) const {
        auto it = index_.find(tensor);
        if (it == index_.end())
            fail("tensor '" + tf_.tensors[size_t(tensor)].name + "' is not produced before it is read");
        return it->second;
    }

    // The reference points into out_.shapes, which grows in addTensor. Take it after newOp, not
    // before, or it may dangle.
    const TensorShape& shapeOf(int32_t fx) const { return out_.shapes[size_t(fx)]; }

    // Appends a dequantized constant to the blob and returns its offset.
    int32_t appendWeights(int32_t tensor, const std::vector<int32_t>& expectedShape) {
        auto it = dequantized_.find(tensor);
        if (it == dequantized_.end())
            fail("weight '" + tf_.tensors[size_t(tensor)].name + "' is not a dequantized float16 constant");
        // Use is tracked per dequantized tensor. Two Dequantize ops on the same float16 constant
        // are two weights, and the values are copied twice.
        if (weightUsed_[tensor]) fail("weight '" + tf_.tensors[size_t(tensor)].name + "' is shared");
        weightUsed_[tensor] = true;
        const TfTensor& src = tf_.tensors[size_t(it->second)];
        // For a filter the expected shape is its own, which noteDequantize has already matched.
        // The test matters for a bias, which must be the flat list [cout].
        if (src.shape != expectedShape) fail("weight '" + src.name + "' has an unexpected shape");
        const std::vector<uint8_t>& bytes = tf_.buffers[src.buffer];
        // The offset counts 16-bit values, not bytes. If a filter of 1152 values starts at 0, its
        // bias starts at 1152.
        const int32_t offset = int32_t(out_.weights.size());
        // Half floats are copied bit for bit, low byte first: 00 3C becomes 0x3C00, which is 1.0.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) out_.weights.push_back(uint16_t(bytes[i] | bytes[i + 1] << 8));
        return offset;
    }

    // A bias may be missing in two ways, a short input list or -1 in its slot; both give offset
    // -1.
    int32_t appendBias(const TfOperator& op, size_t slot, int32_t cout) {
        if (op.inputs.size() <= slot || op.inputs[slot] < 0) return -1;
        return appendWeights(op.inputs[slot], {cout});
    }

    // Reads an operand whose values must be known now, such as axes, sizes or paddings. A tensor
    // computed at run time has no stored bytes, so it fails the byte count: a [4, 2] operand needs
    // 32.
    std::vector<int32_t> int32Constant(int32_t tensor) const {
        const TfTensor& t = tf_.tensors[size_t(tensor)];
        const std::vector<uint8_t>& bytes = tf_.buffers[t.buffer];
        if (t.type != TfInt32 || bytes.size() != size_t(elementCount(t.shape)) * 4)
            fail("'" + t.name + "' is not an int32 constant");
        std::vector<int32_t> v(bytes.size() / 4);
        for (size_t i = 0; i < v.size(); ++i) v[i] = littleEndianInt32(&bytes[4 * i]);
        return v;
    }

    // Flatbuffers leave out fields that hold their default, so the fallback must be the schema's
    // default for that field. It also answers for every field when the op has no options table.
    int32_t option(const TfOperator& op, int field, int bytes, int64_t fallback = 0) const {
        if (!op.hasOptions) return int32_t(fallback);
        return int32_t(op.options.integer(field, bytes, true, fallback));
    }

    // Maps TFLite's activation code to the engine's. Codes without a counterpart, such as 2, fail
    // rather than being dropped, which would change the results.
    int32_t activation(int32_t tf) const {
        switch (tf) {
            case 0: return ActNone;
            case 1: return ActRelu;
            case 3: return ActRelu6;
            default: fail("unsupported fused activation " + std::to_string(tf));
        }
    }

    // Handlers call this first, because they then index inputs and outputs[0] without further
    // tests.
    void requireInputs(const TfOperator& op, size_t minCount, size_t maxCount) const {
        if (op.inputs.size() < minCount || op.inputs.size() > maxCount || op.outputs.size() != 1)
            fail("unexpected number of inputs or outputs");
    }

    // The output size of a window, as the engine's check computes it.
    void checkSize(const TensorShape& in, const TensorShape& out, const WindowParams& w) const {
        // Tested before the size rule, so a stride left out of the options, which reads as 0, gets
        // its own message.
        if (w.kernelH <= 0 || w.kernelW <= 0 || w.strideH <= 0 || w.strideW <= 0)
            fail("kernel and stride must be positive");
        if (!windowFits(w, in, out))
            fail("output " + describe(out) + " does not follow from input " + describe(in) + " with kernel " +
                 std::to_string(w.kernelH) + "x" + std::to_string(w.kernelW) + ", stride " + std::to_string(w.strideH) +
                 "x" + std::to_string(w.strideW) + (w.padding == 0 ? " SAME" : " VALID"));
    }

    // Padding byte: 0 SAME, 1 VALID, as in the engine's records.
    int32_t padding(const TfOperator& op) const {
        // Convolution and pooling options both keep the padding in field 0. A missing field reads
        // as 0, SAME.
        const int32_t p = option(op, 0, 1);
        if (p != 0 && p != 1) fail("unknown padding " + std::to_string(p));
        return p;
    }

    // Numbers the op's output tensor; the caller fills in the rest by name.
    OpDesc newOp(OpKind kind, int32_t in0, int32_t in1, int32_t outTensor) {
        // Callers resolve their inputs before the output is numbered here, so an op that reads its
        // own output fails in fxTensor.
        addTensor(outTensor);
        OpDesc d{};
        d.kind = kind;
        d.in0 = in0;
        d.in1 = in1;
        d.out = fxTensor(outTensor);
        return d;
    }

    // Every record passes the check the engine makes at load.
    void emit(const OpDesc& d) {
        // A one-input record has in1 at -1, which is no valid index, so the shape of in0 is passed
        // in its place.
        if (!opFits(d, shapeOf(d.in0), shapeOf(inputCount(d.kind) == 2 ? d.in1 : d.in0), shapeOf(d.out)))
            fail("the engine's check of " + std::string(kindName(d.kind)) + " refuses the record");
        out_.ops.push_back(encodeOp(d));
    }

    // Dispatches on the op code. Handlers need not test for -1 in slots 0 and 1, since the loop
    // below has refused it.
    void convertOp(const TfOperator& op) {
        // -1 marks a left-out input; only a convolution's bias (slot 2) may be left out.
        for (size_t i = 0; i < op.inputs.size(); ++i)
            if (op.inputs[i] < 0 && i != 2) fail("input " + std::to_string(i) + " is missing");
        switch (op.builtin) {
            case TfConv2d: return convolution(op, OpKind::Conv);
            case TfDepthwiseConv2d: return convolution(op, OpKind::DepthwiseConv);
            case TfHardSwish: return unary(op, OpKind::HardSwish);
            case TfRelu: return unary(op, OpKind::Relu);
            case TfLogistic: return unary(op, OpKind::Sigmoid);
            case TfAdd: return binary(op, OpKind::Add);
            case TfMul: return binary(op, OpKind::Mul);
            case TfAveragePool2d: return averagePool(op);
            case TfMean: return mean(op);
            case TfMaxPool2d: return maxPool(op);
            case TfResizeBilinear: return resize(op);
            case TfPad: return pad(op);
            case TfReshape: return reshape(op);
            case TfConcatenation: return concat(op);
            case TfCustom:
                if (op.customCode == "Convolution2DTransposeBias") return transposedConv(op);
                fail("unsupported custom op");
            default: fail("unsupported op");
        }
    }

    // A missing factor means 1, no dilation, hence the fallback of 1 instead of 0.
    void checkNoDilation(const TfOperator& op, int wField, int hField) const {
        if (option(op, wField, 4, 1) != 1 || option(op, hField, 4, 1) != 1) fail("dilation is not supported");
    }

    // Conv filters are [Cout, kh, kw, Cin], depthwise ones [1, kh, kw, C];
    // depthwise options hold the depth multiplier before the activation.
    void convolution(const TfOperator& op, OpKind kind) {
        const bool depthwise = kind == OpKind::DepthwiseConv;
        requireInputs(op, 2, 3);
        const int32_t in = fxTensor(op.inputs[0]);
        const std::vector<int32_t>& w = tf_.tensors[size_t(op.inputs[1])].shape;
        if (w.size() != 4 || (depthwise && w[0] != 1))
            fail(depthwise ? "filter is not [1, kh, kw, C]" : "filter is not [Cout, kh, kw, Cin]");
        // A depthwise filter has as many output as input channels, both w[3]. With [1, 5, 5, 24]
        // input and output need 24 channels; a multiplier of 2 on 24 channels gives w[3] = 48, and
        // the input no longer matches.
        const int32_t cout = depthwise ? w[3] : w[0], kh = w[1], kw = w[2], cin = w[3];
        // The depth multiplier shifts later fields by one: the activation is field 3 or 4, and the
        // dilations are 4 and 5, or 5 and 6.
        const int after = depthwise ? 1 : 0;
        checkNoDilation(op, 4 + after, 5 + after);
        // The options list the stride's width before its height, while the window record takes
        // height first.
        const int32_t pad = padding(op), sw = option(op, 1, 4), sh = option(op, 2, 4);
        const int32_t act = activation(option(op, 3 + after, 1));
        const int32_t wOff = appendWeights(op.inputs[1], w);
        const int32_t bOff = appendBias(op, 2, cout);
        OpDesc d = newOp(kind, in, -1, op.outputs[0]);
        const TensorShape& si = shapeOf(in);
        const TensorShape& so = shapeOf(d.out);
        if (si.c != cin || so.c != cout)
            fail(depthwise ? "depth multiplier other than 1 is not supported"
                           : "filter channels do not match the tensors");
        d.window = {kh, kw, sh, sw, pad, act};
        checkSize(si, so, d.window);
        d.weightOffset = wOff, d.biasOffset = bOff;
        emit(d);
    }

    // Converts the custom op, whose options are raw bytes instead of a table. The filter has the
    // layout of an ordinary convolution's.
    void transposedConv(const TfOperator& op) {
        requireInputs(op, 2, 3);
        const int32_t in = fxTensor(op.inputs[0]);
        const std::vector<int32_t>& w = tf_.tensors[size_t(op.inputs[1])].shape;
        if (w.size() != 4) fail("filter is not [Cout, kh, kw, Cin]");
        const int32_t cout = w[0], kh = w[1], kw = w[2], cin = w[3];
        // Three little-endian int32: padding (1 SAME), stride w, stride h.
        const std::vector<uint8_t>& o = op.customOptions;
        // The exact length also keeps the three reads below inside the buffer.
        if (o.size() != 12) fail("expected 12 bytes of options, found " + std::to_string(o.size()));
        if (littleEndianInt32(&o[0]) != 1) fail("only SAME padding is supported");
        const int32_t sw = littleEndianInt32(&o[4]), sh = littleEndianInt32(&o[8]);
        const int32_t wOff = appendWeights(op.inputs[1], w);
        const int32_t bOff = appendBias(op, 2, cout);
        OpDesc d = newOp(OpKind::TransposedConv, in, -1, op.outputs[0]);
        const TensorShape& si = shapeOf(in);
        const TensorShape& so = shapeOf(d.out);
        if (si.c != cin || so.c != cout) fail("filter channels do not match the tensors");
        // With SAME padding the output is exactly the input times the stride: 16x16 at stride 2
        // must give 32x32.
        if (sw <= 0 || sh <= 0 || so.h != si.h * sh || so.w != si.w * sw)
            fail("output " + describe(so) + " is not the input " + describe(si) + " times the stride");
        d.transposed = {kh, kw, sh, sw};
        d.weightOffset = wOff, d.biasOffset = bOff;
        emit(d);
    }

    void unary(const TfOperator& op, OpKind kind) {
        requireInputs(op, 1, 1);
        const OpDesc d = newOp(kind, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        if (!sameShape(shapeOf(d.in0), shapeOf(d.out))) fail("output shape differs from the input's");
        emit(d);
    }

    // Each operand is compared with the output, so either one may be the small one. For a
    // 1x32x32x16 output, 1x32x32x16 and 1x1x1x16 pass, but 1x32x32x1 fails.
    void binary(const TfOperator& op, OpKind kind) {
        requireInputs(op, 2, 2);
        const int32_t act = activation(option(op, 0, 1));
        OpDesc d = newOp(kind, fxTensor(op.inputs[0]), fxTensor(op.inputs[1]), op.outputs[0]);
        d.activation = act;
        const TensorShape& so = shapeOf(d.out);
        for (int32_t t : {d.in0, d.in1}) {
            const TensorShape& s = shapeOf(t);
            const bool full = sameShape(s, so);
            const bool perChannel = s.h == 1 && s.w == 1 && s.c == so.c;
            if (!full && !perChannel)
                fail("operand " + describe(s) + " neither matches nor broadcasts to " + describe(so));
        }
        emit(d);
    }

    // Accepted only as a global mean: a 7x7 input needs a 7x7 kernel, a 7x7 stride and VALID
    // padding. mean() emits the same kind of record without filling in a window.
    void averagePool(const TfOperator& op) {
        requireInputs(op, 1, 1);
        const int32_t pad = padding(op), sw = option(op, 1, 4), sh = option(op, 2, 4);
        const int32_t kw = option(op, 3, 4), kh = option(op, 4, 4);
        if (option(op, 5, 1) != 0) fail("fused activation on a global mean");
        OpDesc d = newOp(OpKind::GlobalMean, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        const TensorShape& si = shapeOf(d.in0);
        const TensorShape& so = shapeOf(d.out);
        if (pad != 1 || kh != si.h || kw != si.w || sh != si.h || sw != si.w)
            fail("only a VALID pool over the whole input is supported");
        if (so.h != 1 || so.w != 1 || so.c != si.c) fail("global mean output is not 1x1xC");
        d.window = {kh, kw, sh, sw, pad, ActNone};
        emit(d);
    }

    void mean(const TfOperator& op) {
        requireInputs(op, 2, 2);
        // The list is compared as it stands, so the same axes written as [2, 1] or as negative
        // numbers are refused.
        if (int32Constant(op.inputs[1]) != std::vector<int32_t>{1, 2})
            fail("only a mean over axes [1, 2] is supported");
        // A missing keep_dims reads as 0, false, and fails.
        if (option(op, 0, 1) != 1) fail("only keep_dims true is supported");
        const OpDesc d = newOp(OpKind::GlobalMean, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        const TensorShape& si = shapeOf(d.in0);
        const TensorShape& so = shapeOf(d.out);
        if (so.h != 1 || so.w != 1 || so.c != si.c) fail("global mean output is not 1x1xC");
        emit(d);
    }

    // Unlike averagePool, takes any window whose output size checkSize confirms, and a fused
    // activation too.
    void maxPool(const TfOperator& op) {
        requireInputs(op, 1, 1);
        const int32_t pad = padding(op), sw = option(op, 1, 4), sh = option(op, 2, 4);
        const int32_t kw = option(op, 3, 4), kh = option(op, 4, 4);
        const int32_t act = activation(option(op, 5, 1));
        OpDesc d = newOp(OpKind::MaxPool, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        const TensorShape& si = shapeOf(d.in0);
        const TensorShape& so = shapeOf(d.out);
        if (so.c != si.c) fail("pooling changes the channel count");
        d.window = {kh, kw, sh, sw, pad, act};
        checkSize(si, so, d.window);
        emit(d);
    }

    void resize(const TfOperator& op) {
        requireInputs(op, 2, 2);
        const std::vector<int32_t> size = int32Constant(op.inputs[1]);
        const int32_t align = option(op, 2, 1), halfPixel = option(op, 3, 1);
        OpDesc d = newOp(OpKind::Resize, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        const TensorShape& si = shapeOf(d.in0);
        const TensorShape& so = shapeOf(d.out);
        // The operand holds height, then width. The record takes no size from it, so it must agree
        // with the output tensor's shape.
        if (size != std::vector<int32_t>{so.h, so.w}) fail("size operand does not match the output shape");
        if (so.c != si.c) fail("resize changes the channel count");
        d.resize = {false, align != 0, halfPixel != 0};
        emit(d);
    }

    // The operand holds a before and after pair for each of n, h, w and c. [0, 0, 0, 1, 0, 1, 0,
    // 0] adds one row below and one column to the right, so 32x32 becomes 33x33, with pad {0, 0,
    // 0} and padAfter {1, 1, 0}.
    void pad(const TfOperator& op) {
        requireInputs(op, 2, 2);
        const std::vector<int32_t> p = int32Constant(op.inputs[1]);
        if (p.size() != 8 || p[0] != 0 || p[1] != 0) fail("paddings must be [4, 2] with none along the batch");
        for (int32_t v : p)
            if (v < 0) fail("negative padding");
        OpDesc d = newOp(OpKind::Pad, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        const TensorShape& si = shapeOf(d.in0);
        const TensorShape& so = shapeOf(d.out);
        if (so.h != si.h + p[2] + p[3] || so.w != si.w + p[4] + p[5] || so.c != si.c + p[6] + p[7])
            fail("output " + describe(so) + " does not match the padded input " + describe(si));
        d.pad = {p[2], p[4], p[6]};
        d.padAfter = {p[3], p[5], p[7]};
        emit(d);
    }

    // The target shape comes from the output tensor; the optional second input is not read.
    // 1x1x1x64 to 1x8x8x1 passes, as both have 64 elements.
    void reshape(const TfOperator& op) {
        requireInputs(op, 1, 2);
        const OpDesc d = newOp(OpKind::Reshape, fxTensor(op.inputs[0]), -1, op.outputs[0]);
        if (elementCount(shapeOf(d.in0)) != elementCount(shapeOf(d.out))) fail("reshape changes the element count");
        emit(d);
    }

    // Works on the TFLite shapes, because tfShape moves the axes of lower ranks: axis 1 of a rank
    // 3 tensor becomes w, not h.
    void concat(const TfOperator& op) {
        requireInputs(op, 2, 2);
        const size_t rank = tf_.tensors[size_t(op.outputs[0])].shape.size();
        int32_t axis = option(op, 0, 4);
        // A negative axis counts from the end: -1 in rank 4 becomes 3, the channels.
        if (axis < 0) axis += int32_t(rank);
        if (option(op, 1, 1) != 0) fail("fused activation on a concatenation");
        const std::vector<int32_t>& a = tf_.tensors[size_t(op.inputs[0])].shape;
        const std::vector<int32_t>& b = tf_.tensors[size_t(op.inputs[1])].shape;
        const std::vector<int32_t>& o = tf_.tensors[size_t(op.outputs[0])].shape;
        // Comes before the loop, which indexes both operand shapes up to the output's rank.
        if (axis < 0 || size_t(axis) >= rank || a.size() != rank || b.size() != rank) fail("bad concatenation axis");
        for (size_t d = 0; d < rank; ++d) {
            const int32_t want = int(d) == axis ? a[d] + b[d] : a[d];
            if (b[d] != a[d] && int(d) != axis) fail("operands differ outside the concatenation axis");
            if (o[d] != want) fail("output shape is not the joined operands");
        }
        const bool alongChannels = size_t(axis) == rank - 1;
        // With only 1s before the axis, the result is one operand's data followed by the other's.
        // [1, 16, 16, 8] and [1, 4, 16, 8] join along axis 1; a join along axis 2 needs a height
        // of 1.
        if (!alongChannels)
            for (int32_t d = 0; d < axis; ++d)
                if (a[size_t(d)] != 1) fail("only channel or leading-axis concatenation is supported");
        OpDesc d = newOp(OpKind::Concat, fxTensor(op.inputs[0]), fxTensor(op.inputs[1]), op.outputs[0]);
        d.concat = {alongChannels};
        emit(d);
    }

    // A reference, so the model must outlive the converter.
    const TfModel& tf_;
    ConvertedModel out_;
    std::map<int32_t, int32_t> index_;        // tflite tensor -> engine tensor
    std::map<int32_t, int32_t> dequantized_;  // float32 result -> float16 constant
    // Has an entry for each key of dequantized_, false until appendWeights copies the constant.
    std::map<int32_t, bool> weightUsed_;
    // Position of the op being handled, for fail() only; -1 outside any op.
    int opIndex_ = -1;
};

}  // namespace

// The converter lives for this call only. A failure leaves as ConvertError, so the caller never
// receives a partly converted model.
ConvertedModel convertModel(const TfModel& model) { return Converter(model).run(); }

}  // namespace fx
