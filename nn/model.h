// Compiled-in network tables: tensor shapes, ops in execution order and one
// blob of binary16 weights.
#pragma once
#include <cstdint>

namespace fx {

struct TensorShape {
    int32_t n, h, w, c;
};

enum OpKind : int32_t {
    Conv = 1,
    DepthwiseConv = 2,
    HardSwish = 3,
    Relu = 4,
    Relu6 = 5,
    Sigmoid = 6,
    Add = 7,
    Mul = 8,
    GlobalMean = 9,
    AvgPool = 10,
    MaxPool = 11,
    Resize = 12,
    Pad = 13,
    Reshape = 14,
    Concat = 15,
    TransposedConv = 16,
};

enum Activation : int32_t { ActNone = 0, ActRelu = 1, ActRelu6 = 2 };

// Twelve int32 fields; 4..11 mean different things per kind (see the op kernels).
struct ModelOp {
    int32_t kind, in0, in1, out;
    int32_t strideW, strideH, padding, activation;
    int32_t weightOffset, biasOffset, kernelH, kernelW;
};

struct Model {
    const TensorShape* shapes;
    int32_t shapeCount;
    const ModelOp* ops;
    int32_t opCount;
    const uint16_t* weights;
    int32_t weightCount;
    int32_t inputIndex;
    int32_t outputIndex;
    int32_t output2Index;
    int32_t outputCount;
};

static_assert(sizeof(TensorShape) == 16, "TensorShape layout");
static_assert(sizeof(ModelOp) == 48, "ModelOp layout");

extern const Model kSegmentationModel;
extern const Model kSegmentationLandscapeModel;
extern const Model kFaceModel;

}  // namespace fx
