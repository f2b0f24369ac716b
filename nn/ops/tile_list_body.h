// The convolution walk of nn/ops/conv_body.h with a tile that records its
// shape instead of computing: the listing follows the very code that picks
// the tiles. Internal linkage: each path's file instantiates its own copy.
#pragma once
#include "nn/ops/bench_kernels.h"
#include "nn/ops/conv_body.h"

namespace fx {
namespace {

struct TileRecorder {
    TileSink sink;
    void* context;
};

thread_local const TileRecorder* tRecorder = nullptr;

template <class V, int T, int P, bool Tail>
struct RecordTile {
    template <int Step = 0>
    static void run(const ConvArgs&, const PixelRun&, int, int tailLanes) {
        tRecorder->sink(tRecorder->context, TileShape{V::N, T, P, Step, Tail, (T - 1) * V::N + tailLanes});
    }
};

template <class V, template <class, int, int, bool> class Tile>
void listTiles(const ConvArgs& a, bool pointwise, TileSink sink, void* context) {
    const TileRecorder recorder{sink, context};
    tRecorder = &recorder;
    runAllTiles<V, Tile>(a, pointwise);
    tRecorder = nullptr;
}

template <class V>
void listConvTiles(const ConvArgs& a, TileSink sink, void* context) {
    listTiles<V, RecordTile>(a, isPointwise(a), sink, context);
}

template <class V>
void listDepthwiseTiles(const ConvArgs& a, TileSink sink, void* context) {
    listTiles<V, RecordTile>(a, false, sink, context);
}

}  // namespace
}  // namespace fx
