// Which convolution tile bodies a net runs on a kernel path (`orbfx net
// tiles`). Each width's template instantiates every tile shape a table that
// passes the checks could need; this lists the ones a given net calls.
#pragma once
#include <cstddef>
#include <vector>

#include "nn/net.h"
#include "nn/ops/bench_kernels.h"

namespace fx {

// One tile body: its shape (channels left 0: the calls differ in it), how
// often one run of the net calls it and how many output values those calls
// give together.
struct TileUse {
    OpKind kind;  // Conv or DepthwiseConv
    TileShape shape;
    size_t calls, values;
};

// Ordered by kind, then shape; empty when this CPU cannot run the path. Runs
// no kernel: the net's tensors are only handed on, not read or written.
std::vector<TileUse> netTiles(Net& net, KernelPath path);

}  // namespace fx
