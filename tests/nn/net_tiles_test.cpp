// The tile listing follows the convolution walk: on every path and network,
// the values its tile calls give add up to every convolution output value
// once, at the path's width.
#include "nn/net_tiles.h"

#include <gtest/gtest.h>

#include "nn_test_util.h"

namespace fx::test {
namespace {

TEST(NetTiles, CallsCoverEveryConvolutionOutputOnceOnEveryPath) {
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel}) {
        Net net;
        ASSERT_TRUE(net.load(*model));
        size_t outputs = 0;
        for (const NetOp& op : net.ops())
            if (op.op.kind == OpKind::Conv || op.op.kind == OpKind::DepthwiseConv)
                outputs += elementCount(net.shapes()[op.op.out]);
        for (KernelPath path : availablePaths()) {
            const int lanes = path == KernelPath::Avx512 ? 16 : path == KernelPath::Avx2 ? 8 : 4;
            size_t values = 0;
            for (const TileUse& use : netTiles(net, path)) {
                EXPECT_EQ(use.shape.lanes, lanes) << kernelPathName(path);
                values += use.values;
            }
            EXPECT_EQ(values, outputs) << kernelPathName(path) << ", " << model->opCount << " ops";
        }
    }
}

}  // namespace
}  // namespace fx::test
