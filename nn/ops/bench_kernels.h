// Kernels only the measurements and listings call, one table per vector
// width like nn/ops/kernel_table.h but kept out of it: the arithmetic-ceiling
// loops (nn/ops/mul_add_chains.h) and the listing of the convolution tile
// bodies a call runs (nn/ops/tile_list_body.h).
#pragma once
#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"

namespace fx {

// One tile body of the convolution template (nn/ops/conv_body.h): `vectors`
// vectors of `lanes` floats per pixel, the last one partial when `tail`,
// covering `channels` output channels, for `pixels` pixels a call, with the
// input pixel step a constant `step` floats (0: a variable step).
struct TileShape {
    int lanes, vectors, pixels, step;
    bool tail;
    int channels;
};

typedef void (*TileSink)(void* context, const TileShape& shape);

struct BenchKernels {
    // Each returns the number of float operations it ran.
    double (*mulChains)(long rounds, float* seed);
    double (*addChains)(long rounds, float* seed);
    // Calls sink once for each tile call that conv or depthwiseConv would
    // make for these arguments, computing nothing.
    void (*convTiles)(const ConvArgs& args, TileSink sink, void* context);
    void (*depthwiseTiles)(const ConvArgs& args, TileSink sink, void* context);
};

// Null when this CPU cannot run the path.
const BenchKernels* benchKernelsOf(KernelPath path);

}  // namespace fx
