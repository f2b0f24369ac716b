#include "nn/net_stats.h"

#include "nn/tensor.h"

namespace fx {

uint64_t convMultiplyAdds(const Net& net) {
    uint64_t total = 0;
    for (const NetOp& op : net.ops()) {
        const ModelOp& m = op.op;
        if (m.kind != Conv && m.kind != DepthwiseConv && m.kind != TransposedConv) continue;
        const TensorShape& in = net.shapes()[m.in0];
        const TensorShape& out = net.shapes()[m.out];
        const uint64_t taps = uint64_t(m.kernelH) * m.kernelW;
        if (m.kind == Conv)
            total += uint64_t(out.h) * out.w * out.c * taps * in.c;
        else if (m.kind == DepthwiseConv)
            total += uint64_t(out.h) * out.w * out.c * taps;
        else
            total += uint64_t(in.h) * in.w * in.c * taps * out.c;
    }
    return total;
}

size_t tensorBytes(const Net& net) {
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
