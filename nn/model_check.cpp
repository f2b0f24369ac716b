#include "nn/model_check.h"

#include <cstdint>

#include "nn/op_desc.h"
#include "nn/ops/op_checks.h"
#include "nn/weight_facts.h"

namespace fx {
namespace {

constexpr int64_t kMaxElements = int64_t(1) << 31;

class Checker {
public:
    Checker(const Model& m, const std::vector<OpDesc>& ops) : m_(m), ops_(ops) {}

    bool run() const {
        if (m_.shapeCount < 1 || !m_.shapes || m_.opCount < 0 || (m_.opCount > 0 && !m_.ops)) return false;
        if (m_.weightCount < 0 || (m_.weightCount > 0 && !m_.weights)) return false;
        for (int i = 0; i < m_.shapeCount; ++i) {
            const TensorShape& s = m_.shapes[i];
            if (s.n != 1 || s.h < 0 || s.w < 0 || s.c < 0 || elements(s) >= kMaxElements) return false;
        }
        if (!tensor(m_.inputIndex) || !tensor(m_.outputIndex)) return false;
        if (m_.outputCount >= 2 && !tensor(m_.output2Index)) return false;
        if (ops_.size() != static_cast<size_t>(m_.opCount)) return false;
        for (const OpDesc& o : ops_)
            if (!op(o)) return false;
        return true;
    }

private:
    bool tensor(int32_t i) const { return i >= 0 && i < m_.shapeCount; }
    const TensorShape& shape(int32_t i) const { return m_.shapes[i]; }

    bool blobRange(int32_t offset, int64_t length) const {
        return offset >= 0 && int64_t(offset) + length <= m_.weightCount;
    }

    bool weightsAndBias(const OpDesc& o, int64_t weightCount, int32_t cout) const {
        return blobRange(o.weightOffset, weightCount) && (o.biasOffset < 0 || blobRange(o.biasOffset, cout));
    }

    bool op(const OpDesc& o) const {
        if (!isKnownKind(o.kind)) return true;  // skipped when run
        if (!tensor(o.in0) || !tensor(o.out) || o.out == o.in0) return false;
        if (inputCount(o.kind) == 2 && (!tensor(o.in1) || o.out == o.in1)) return false;
        const TensorShape& in = shape(o.in0);
        const TensorShape& out = shape(o.out);
        if (!opFits(o, in, shape(inputCount(o.kind) == 2 ? o.in1 : o.in0), out)) return false;
        const WeightFacts* facts = weightFactsOf(o.kind);
        return !facts || weightsAndBias(o, facts->count(o, in, out), out.c);
    }

    const Model& m_;
    const std::vector<OpDesc>& ops_;
};

}  // namespace

bool opFits(const OpDesc& o, const TensorShape& in, const TensorShape& in1, const TensorShape& out) {
    switch (o.kind) {
        case OpKind::Conv: return windowFits(o.window, in, out);
        case OpKind::DepthwiseConv: return depthwiseFits(o.window, in, out);
        case OpKind::TransposedConv: return transposedConvFits(o.transposed);
        case OpKind::HardSwish:
        case OpKind::Relu:
        case OpKind::Relu6:
        case OpKind::Sigmoid: return unaryFits(in, out);
        case OpKind::Add:
        case OpKind::Mul: return binaryFits(in, in1, out);
        case OpKind::GlobalMean: return globalMeanFits(in, out);
        case OpKind::AvgPool:
        case OpKind::MaxPool: return poolFits(o.window, in, out);
        case OpKind::Resize: return resizeFits(in, out);
        case OpKind::Pad: return padFits(o.pad, in, out);
        case OpKind::Reshape: return true;
        case OpKind::Concat: return concatFits(o.concat, in, in1, out);
    }
    return true;
}

bool modelIsConsistent(const Model& model, const std::vector<OpDesc>& ops) { return Checker(model, ops).run(); }

}  // namespace fx
