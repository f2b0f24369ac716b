#include "nn/net_tiles.h"

#include <map>
#include <tuple>

namespace fx {
namespace {

typedef std::tuple<OpKind, int, int, int, int, bool> TileKey;

struct TileCounts {
    OpKind kind;
    std::map<TileKey, std::pair<size_t, size_t>> callsAndValues;
};

void countTile(void* context, const TileShape& s) {
    TileCounts& counts = *static_cast<TileCounts*>(context);
    auto& entry = counts.callsAndValues[TileKey{counts.kind, s.lanes, s.vectors, s.pixels, s.step, s.tail}];
    ++entry.first;
    entry.second += static_cast<size_t>(s.pixels) * s.channels;
}

}  // namespace

std::vector<TileUse> netTiles(Net& net, KernelPath path) {
    const BenchKernels* kernels = benchKernelsOf(path);
    if (!kernels) return {};
    TileCounts counts;
    for (const NetOp& op : net.ops()) {
        const OpDesc& m = op.op;
        if (m.kind != OpKind::Conv && m.kind != OpKind::DepthwiseConv) continue;
        const ConvArgs args = convArgs(m.window, op.weights.data(), op.bias.data(),
                                       TensorIn{net.tensors()[m.in0].data(), net.shapes()[m.in0]},
                                       TensorOut{net.tensors()[m.out].data(), net.shapes()[m.out]}, FusedSteps{});
        counts.kind = m.kind;
        (m.kind == OpKind::Conv ? kernels->convTiles : kernels->depthwiseTiles)(args, countTile, &counts);
    }
    std::vector<TileUse> uses;
    for (const auto& [key, tally] : counts.callsAndValues) {
        const auto [kind, lanes, vectors, pixels, step, tail] = key;
        uses.push_back({kind, TileShape{lanes, vectors, pixels, step, tail, 0}, tally.first, tally.second});
    }
    return uses;
}

}  // namespace fx
