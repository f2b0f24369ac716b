#include "nn/net.h"

#include "nn/arena_plan.h"
#include "nn/half.h"
#include "nn/model_check.h"
#include "nn/tensor.h"
#include "nn/tensor_lives.h"

namespace fx {
namespace {

void widen(const uint16_t* src, size_t n, std::vector<float>& dst) {
    dst.resize(n);
    for (size_t i = 0; i < n; ++i) dst[i] = halfToFloat(src[i]);
}

// [Cout][kh][kw][Cin] -> [kh][kw][Cin][Cout], so one input value meets contiguous output channels.
void widenConvWeights(const uint16_t* src, int cout, int kh, int kw, int cin, std::vector<float>& dst) {
    dst.resize(static_cast<size_t>(cout) * kh * kw * cin);
    const size_t taps = static_cast<size_t>(kh) * kw * cin;
    for (int o = 0; o < cout; ++o)
        for (size_t k = 0; k < taps; ++k) dst[k * cout + o] = halfToFloat(src[o * taps + k]);
}

}  // namespace

void Net::clear() {
    shapes_.clear();
    tensors_.clear();
    arena_ = TensorBuffer();
    ops_.clear();
    steps_.clear();
    inputIndex_ = outputIndex_ = output2Index_ = 0;
}

bool Net::load(const Model& model) {
    std::vector<OpDesc> ops = decodeOps(model);
    if (!modelIsConsistent(model, ops)) {
        clear();
        return false;
    }
    try {
        build(model, std::move(ops));
    } catch (...) {
        clear();
        throw;
    }
    return true;
}

void Net::build(const Model& model, std::vector<OpDesc> decoded) {
    shapes_.assign(model.shapes, model.shapes + model.shapeCount);
    steps_ = planSteps(model, decoded);
    const ArenaPlan plan = planArena(tensorLives(model, decoded, steps_));
    tensors_.clear();
    arena_.assign(plan.bytes / sizeof(float), 0.0f);
    for (size_t i = 0; i < shapes_.size(); ++i)
        tensors_.emplace_back(arena_.data() + plan.offsets[i] / sizeof(float), elementCount(shapes_[i]));
    inputIndex_ = model.inputIndex;
    outputIndex_ = model.outputIndex;
    output2Index_ = model.outputCount >= 2 ? model.output2Index : model.outputIndex;

    ops_.clear();
    ops_.reserve(static_cast<size_t>(model.opCount));
    for (OpDesc& desc : decoded) {
        NetOp op{desc, {}, {}};
        const OpDesc& m = op.op;
        if (hasWeights(m.kind)) {
            const int cout = shapes_[m.out].c;
            const int cin = m.kind == DepthwiseConv ? 1 : shapes_[m.in0].c;
            const uint16_t* w = model.weights + m.weightOffset;
            if (m.kind == Conv)
                widenConvWeights(w, cout, m.window.kernelH, m.window.kernelW, cin, op.weights);
            else if (m.kind == DepthwiseConv)
                widen(w, static_cast<size_t>(m.window.kernelH) * m.window.kernelW * cout, op.weights);
            else
                widen(w, static_cast<size_t>(m.transposed.kernelH) * m.transposed.kernelW * cout * cin, op.weights);
            if (m.biasOffset >= 0)
                widen(model.weights + m.biasOffset, cout, op.bias);
            else
                op.bias.assign(cout, 0.0f);
        }
        ops_.push_back(std::move(op));
    }
}

void Net::run() {
    for (size_t i = 0; i < steps_.size(); ++i) runStep(i);
}

void Net::runStep(size_t index) {
    const NetStep& s = steps_[index];
    FusedSteps then{};
    then.storeHead = (s.stored & 1u) != 0;
    int32_t value = ops_[s.first].op.out;
    for (size_t i = 1; i < s.count; ++i) {
        const OpDesc& m = ops_[s.first + i].op;
        FusedStep& f = then.step[then.count++];
        fusedKindOf(m.kind, f.kind);  // the plan fused only kinds that have a fused form
        f.activation = m.activation;
        f.valueFirst = m.in0 == value;
        if (inputCount(m.kind) == 2) f.other = tensors_[f.valueFirst ? m.in1 : m.in0].data();
        f.out = (s.stored >> i & 1u) ? tensors_[m.out].data() : nullptr;
        value = m.out;
    }
    runOp(s.first, then);
}

void Net::runOp(size_t index, const FusedSteps& then) {
    const NetOp& op = ops_[index];
    const OpDesc& m = op.op;
    if (!isKnownKind(m.kind)) return;
    const TensorIn a{tensors_[m.in0].data(), shapes_[m.in0]};
    const TensorOut out{tensors_[m.out].data(), shapes_[m.out]};
    const TensorIn b = inputCount(m.kind) == 2 ? TensorIn{tensors_[m.in1].data(), shapes_[m.in1]} : a;
    const float* w = op.weights.data();
    const float* bias = op.bias.data();
    switch (m.kind) {
        case Conv: convolve(m.window, w, bias, a, out, then); break;
        case DepthwiseConv: depthwiseConvolve(m.window, w, bias, a, out, then); break;
        case TransposedConv: transposedConvolve(m.transposed, w, bias, a, out); break;
        case HardSwish:
        case Relu:
        case Relu6:
        case Sigmoid: unaryOp(m.kind, a, out); break;
        case Add:
        case Mul: binaryOp(m.kind, m.activation, a, b, out, then); break;
        case GlobalMean: globalMean(a, out); break;
        case AvgPool:
        case MaxPool: pool(m.kind, m.window, a, out); break;
        case Resize: resize(m.resize, a, out); break;
        case Pad: pad(m.pad, a, out); break;
        case Reshape: reshape(a, out); break;
        case Concat: concat(m.concat, a, b, out); break;
    }
}

}  // namespace fx
