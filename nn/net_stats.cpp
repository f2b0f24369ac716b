#include "nn/net_stats.h"

#include "nn/tensor.h"
#include "nn/weight_facts.h"

namespace fx {

uint64_t opMultiplyAdds(const Net& net, size_t index) {
    const OpDesc& m = net.ops()[index].op;
    const WeightFacts* facts = weightFactsOf(m.kind);
    return facts ? facts->multiplyAdds(m, net.shapes()[m.in0], net.shapes()[m.out]) : 0;
}

uint64_t convMultiplyAdds(const Net& net) {
    uint64_t total = 0;
    for (size_t i = 0; i < net.ops().size(); ++i) total += opMultiplyAdds(net, i);
    return total;
}

uint64_t opBytes(const Net& net, size_t index) {
    const NetOp& op = net.ops()[index];
    const OpDesc& m = op.op;
    if (!isKnownKind(m.kind)) return 0;
    uint64_t floats = elementCount(net.shapes()[m.in0]) + elementCount(net.shapes()[m.out]);
    if (inputCount(m.kind) == 2) floats += elementCount(net.shapes()[m.in1]);
    floats += op.weights.size() + op.bias.size();
    return floats * sizeof(float);
}

size_t tensorBytes(const Net& net) { return net.arenaBytes(); }

size_t unsharedTensorBytes(const Net& net) {
    size_t total = 0;
    for (const auto& t : net.tensors()) total += t.size() * sizeof(float);
    return total;
}

size_t weightBytes(const Net& net) {
    size_t total = 0;
    for (const NetOp& op : net.ops()) total += (op.weights.size() + op.bias.size()) * sizeof(float);
    return total;
}

}  // namespace fx
