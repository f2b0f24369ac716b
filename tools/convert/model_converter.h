// Turns a parsed .tflite graph into the engine's model records: DEQUANTIZE ops
// folded into their consumers' weights, one fx::ModelOp per remaining op,
// tensors numbered input first and then in op order.
#pragma once
#include <cstdint>
#include <vector>

#include "nn/model.h"
#include "tools/convert/tflite_file.h"

namespace fx {

struct ConvertedModel {
    std::vector<TensorShape> shapes;
    std::vector<ModelOp> ops;
    std::vector<uint16_t> weights;
    int32_t inputIndex = 0;
    int32_t outputIndex = 0;
    int32_t output2Index = -1;
    int32_t outputCount = 1;
};

// Throws ConvertError naming the op and the reason on anything unexpected.
ConvertedModel convertModel(const TfModel& model);

}  // namespace fx
