#include "nn/net_steps.h"

#include <algorithm>
#include <vector>

#include "nn/ops/fused_steps.h"
#include "nn/tensor.h"

namespace fx {
namespace {

bool isBinary(OpKind kind) { return kind == OpKind::Add || kind == OpKind::Mul; }

bool canHead(OpKind kind) { return kind == OpKind::Conv || kind == OpKind::DepthwiseConv || isBinary(kind); }

// Whether `op` can take the running value `value` (a tensor of `count`
// elements) on inside `head`: it reads the value at the same index it writes,
// every other input is full size, and it does not overwrite what the head
// still reads (a convolution reads around each pixel).
bool canFuse(const Model& model, const OpDesc& op, int32_t value, size_t count, const OpDesc& head) {
    auto sized = [&](int32_t t) { return elementCount(model.shapes[t]) == count; };
    if (op.out == head.in0 || (isBinary(head.kind) && op.out == head.in1) || !sized(op.out)) return false;
    if (fusedForm(op.kind) == FusedKind::None) return false;
    if (inputCount(op.kind) == 1) return op.in0 == value;
    if (op.in0 == value) return sized(op.in1);
    return op.in1 == value && sized(op.in0);
}

// How many times each tensor is read by the ops that run, the net's outputs
// counting as readers.
std::vector<int> readCounts(const Model& model, const std::vector<OpDesc>& ops) {
    std::vector<int> reads(static_cast<size_t>(model.shapeCount), 0);
    for (const OpDesc& op : ops) {
        if (!isKnownKind(op.kind)) continue;
        ++reads[op.in0];
        if (inputCount(op.kind) == 2) ++reads[op.in1];
    }
    ++reads[model.outputIndex];
    if (model.outputCount >= 2) ++reads[model.output2Index];
    return reads;
}

// How many ops from `i` on run as one step: the head and the ops that carry its value on.
size_t fusedCount(const Model& model, const std::vector<OpDesc>& ops, size_t i) {
    const OpDesc& head = ops[i];
    size_t count = 1;
    if (!canHead(head.kind)) return count;
    const size_t values = elementCount(model.shapes[head.out]);
    int32_t value = head.out;
    while (count <= kMaxFusedSteps && i + count < ops.size() && canFuse(model, ops[i + count], value, values, head))
        value = ops[i + count++].out;
    return count;
}

bool readsTensor(const OpDesc& op, int32_t t) {
    return isKnownKind(op.kind) && (op.in0 == t || (inputCount(op.kind) == 2 && op.in1 == t));
}

// Whether `x` may run before ops [first, last): it reads nothing they write,
// and they neither read nor write what it writes.
bool independentOf(const OpDesc& x, const std::vector<OpDesc>& ops, size_t first, size_t last) {
    if (!isKnownKind(x.kind)) return false;
    for (size_t k = first; k < last; ++k)
        if (readsTensor(x, ops[k].out) || readsTensor(ops[k], x.out) || ops[k].out == x.out) return false;
    return true;
}

}  // namespace

std::vector<OpDesc> orderForFusion(const Model& model, std::vector<OpDesc> ops) {
    for (size_t i = 0; i < ops.size();) {
        size_t count = fusedCount(model, ops, i);
        // The op right after the step keeps out the one after it, which would join.
        while (canHead(ops[i].kind) && count <= kMaxFusedSteps && i + count + 1 < ops.size() &&
               independentOf(ops[i + count], ops, i, i + count) &&
               canFuse(model, ops[i + count + 1], ops[i + count - 1].out, elementCount(model.shapes[ops[i].out]),
                       ops[i])) {
            const auto head = ops.begin() + static_cast<ptrdiff_t>(i);
            std::rotate(head, head + static_cast<ptrdiff_t>(count), head + static_cast<ptrdiff_t>(count + 1));
            ++i;
            count = fusedCount(model, ops, i);
        }
        i += count;
    }
    return ops;
}

std::vector<NetStep> planSteps(const Model& model, const std::vector<OpDesc>& ops) {
    const std::vector<int> reads = readCounts(model, ops);
    std::vector<NetStep> steps;
    const size_t n = ops.size();
    for (size_t i = 0; i < n;) {
        const size_t count = fusedCount(model, ops, i);
        // Each fused op reads the one before it once; a second read anywhere means store.
        unsigned stored = 1u << (count - 1);
        for (size_t k = 0; k + 1 < count; ++k)
            if (reads[ops[i + k].out] > 1) stored |= 1u << k;
        steps.push_back({i, count, stored});
        i += count;
    }
    return steps;
}

}  // namespace fx
