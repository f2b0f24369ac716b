#include "nn/net.h"

#include <utility>

#include "nn/arena_plan.h"
#include "nn/half.h"
#include "nn/model_check.h"
#include "nn/tensor.h"
#include "nn/tensor_lives.h"
#include "nn/weight_facts.h"

namespace fx {
namespace {

void widen(const uint16_t* src, size_t n, std::vector<float>& dst) {
    dst.resize(n);
    for (size_t i = 0; i < n; ++i) dst[i] = halfToFloat(src[i]);
}

// A weighted op's weights, widened and put in the order its kernel reads,
// and its bias.
void loadWeights(const Model& model, const std::vector<TensorShape>& shapes, NetOp& op) {
    const OpDesc& m = op.op;
    const WeightFacts* facts = weightFactsOf(m.kind);
    if (!facts) return;
    const TensorShape& in = shapes[m.in0];
    const TensorShape& out = shapes[m.out];
    std::vector<float> stored;
    widen(model.weights + m.weightOffset, static_cast<size_t>(facts->count(m, in, out)), stored);
    if (facts->keep) {
        op.weights.resize(stored.size());
        facts->keep(stored.data(), m, in, out, op.weights.data());
    } else {
        op.weights = std::move(stored);
    }
    if (m.biasOffset >= 0)
        widen(model.weights + m.biasOffset, static_cast<size_t>(out.c), op.bias);
    else
        op.bias.assign(static_cast<size_t>(out.c), 0.0f);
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
    decoded = orderForFusion(model, std::move(decoded));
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
        ops_.push_back(NetOp{desc, {}, {}});
        loadWeights(model, shapes_, ops_.back());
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
        f.kind = fusedForm(m.kind);  // the plan fused only kinds that have one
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
        case OpKind::Conv: convolve(m.window, w, bias, a, out, then); break;
        case OpKind::DepthwiseConv: depthwiseConvolve(m.window, w, bias, a, out, then); break;
        case OpKind::TransposedConv: transposedConvolve(m.transposed, w, bias, a, out); break;
        case OpKind::HardSwish:
        case OpKind::Relu:
        case OpKind::Relu6:
        case OpKind::Sigmoid: unaryOp(m.kind, a, out); break;
        case OpKind::Add:
        case OpKind::Mul: binaryOp(m.kind, m.activation, a, b, out, then); break;
        case OpKind::GlobalMean: globalMean(a, out); break;
        case OpKind::AvgPool:
        case OpKind::MaxPool: pool(m.kind, m.window, a, out); break;
        case OpKind::Resize: resize(m.resize, a, out); break;
        case OpKind::Pad: pad(m.pad, a, out); break;
        case OpKind::Reshape: reshape(a, out); break;
        case OpKind::Concat: concat(m.concat, a, b, out); break;
    }
}

}  // namespace fx
