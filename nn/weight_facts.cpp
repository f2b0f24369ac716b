#include "nn/weight_facts.h"

namespace fx {
namespace {

const WeightFacts kConv = {
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) { return convWeightCount(o.window, in, out); },
    [](const float* stored, const OpDesc& o, const TensorShape& in, const TensorShape& out, float* kept) {
        keepConvWeights(stored, o.window, in, out, kept);
    },
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) { return convMultiplyAdds(o.window, in, out); },
};

const WeightFacts kDepthwise = {
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) {
        return depthwiseWeightCount(o.window, in, out);
    },
    nullptr,
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) {
        return depthwiseMultiplyAdds(o.window, in, out);
    },
};

const WeightFacts kTransposed = {
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) {
        return transposedWeightCount(o.transposed, in, out);
    },
    nullptr,
    [](const OpDesc& o, const TensorShape& in, const TensorShape& out) {
        return transposedMultiplyAdds(o.transposed, in, out);
    },
};

}  // namespace

const WeightFacts* weightFactsOf(OpKind kind) {
    switch (kind) {
        case OpKind::Conv: return &kConv;
        case OpKind::DepthwiseConv: return &kDepthwise;
        case OpKind::TransposedConv: return &kTransposed;
        case OpKind::HardSwish:
        case OpKind::Relu:
        case OpKind::Relu6:
        case OpKind::Sigmoid:
        case OpKind::Add:
        case OpKind::Mul:
        case OpKind::GlobalMean:
        case OpKind::AvgPool:
        case OpKind::MaxPool:
        case OpKind::Resize:
        case OpKind::Pad:
        case OpKind::Reshape:
        case OpKind::Concat: return nullptr;
    }
    return nullptr;
}

}  // namespace fx
