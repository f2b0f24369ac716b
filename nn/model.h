// Compiled-in network tables: tensor shapes, ops in execution order and one
// blob of binary16 weights.
#pragma once
#include <cstdint>

#include "nn/op_kinds.h"

namespace fx {

struct TensorShape {
    int32_t n, h, w, c;
};

enum Activation : int32_t { ActNone = 0, ActRelu = 1, ActRelu6 = 2 };

// Twelve int32 fields; 4..11 mean different things per kind. In the engine
// and the converter only the codec in nn/op_desc.cpp reads or writes them.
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
