#include "nn/tensor_lives.h"

#include <algorithm>
#include <limits>

#include "nn/op_desc.h"
#include "nn/tensor.h"

namespace fx {
namespace {

constexpr size_t kNever = std::numeric_limits<size_t>::max();

// Reshape copies the smaller of the two sizes and Concat writes what its
// inputs fill; the rest of their output keeps what it held.
bool fillsOutput(const Model& model, const OpDesc& op) {
    const size_t out = elementCount(model.shapes[op.out]);
    const size_t a = elementCount(model.shapes[op.in0]);
    if (op.kind == OpKind::Reshape) return a >= out;
    if (op.kind != OpKind::Concat) return true;
    const size_t b = elementCount(model.shapes[op.in1]);
    if (!op.concat.alongChannels) return a + b == out;
    const size_t c0 = static_cast<size_t>(model.shapes[op.in0].c), c1 = static_cast<size_t>(model.shapes[op.in1].c);
    return c0 > 0 && a / c0 * (c0 + c1) == out;
}

}  // namespace

std::vector<TensorLife> tensorLives(const Model& model, const std::vector<OpDesc>& ops,
                                    const std::vector<NetStep>& steps) {
    const size_t n = static_cast<size_t>(model.shapeCount);
    const size_t end = steps.empty() ? 0 : steps.size() - 1;
    std::vector<TensorLife> lives(n);
    std::vector<size_t> firstRead(n, kNever), firstWrite(n, kNever);  // op indices
    std::vector<bool> wholeRun(n, false);
    for (size_t t = 0; t < n; ++t) lives[t] = {elementCount(model.shapes[t]) * sizeof(float), kNever, 0};

    auto touch = [&](int32_t t, size_t step) {
        lives[t].first = std::min(lives[t].first, step);
        lives[t].last = std::max(lives[t].last, step);
    };
    for (size_t s = 0; s < steps.size(); ++s)
        for (size_t i = steps[s].first; i < steps[s].first + steps[s].count; ++i) {
            const OpDesc& op = ops[i];
            if (!isKnownKind(op.kind)) continue;
            for (int32_t in : {op.in0, inputCount(op.kind) == 2 ? op.in1 : -1}) {
                if (in < 0) continue;
                touch(in, s);
                firstRead[in] = std::min(firstRead[in], i);
            }
            touch(op.out, s);
            firstWrite[op.out] = std::min(firstWrite[op.out], i);
            if (!fillsOutput(model, op)) wholeRun[op.out] = true;
        }

    wholeRun[model.inputIndex] = true;
    for (size_t t = 0; t < n; ++t) {
        if (firstWrite[t] == kNever || firstRead[t] < firstWrite[t]) wholeRun[t] = true;
        if (wholeRun[t]) lives[t].first = 0;
        if (wholeRun[t] || t == size_t(model.outputIndex) ||
            (model.outputCount >= 2 && t == size_t(model.output2Index)))
            lives[t].last = end;
    }
    return lives;
}

}  // namespace fx
