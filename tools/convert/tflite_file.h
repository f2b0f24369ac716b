// The parts of a .tflite flatbuffer the converter reads, as plain records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/convert/flatbuffer.h"

namespace fx {

enum TfBuiltin : int32_t {
    TfAdd = 0,
    TfAveragePool2d = 1,
    TfConcatenation = 2,
    TfConv2d = 3,
    TfDepthwiseConv2d = 4,
    TfDequantize = 6,
    TfLogistic = 14,
    TfMaxPool2d = 17,
    TfMul = 18,
    TfRelu = 19,
    TfReshape = 22,
    TfResizeBilinear = 23,
    TfCustom = 32,
    TfPad = 34,
    TfMean = 40,
    TfHardSwish = 117,
};

enum TfType : int32_t { TfFloat32 = 0, TfFloat16 = 1, TfInt32 = 2 };

struct TfTensor {
    std::vector<int32_t> shape;
    int32_t type = 0;
    uint32_t buffer = 0;  // 0 is the empty buffer
    std::string name;
};

struct TfOperator {
    int32_t builtin = 0;
    std::string customCode;
    std::vector<int32_t> inputs, outputs;
    FbTable options;  // builtin options; valid only when hasOptions
    bool hasOptions = false;
    std::vector<uint8_t> customOptions;
};

struct TfModel {
    std::shared_ptr<const FbBuffer> file;  // keeps the option tables readable
    std::vector<TfTensor> tensors;
    std::vector<TfOperator> ops;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<int32_t> inputs, outputs;
};

TfModel readTfModel(std::vector<uint8_t> bytes);

}  // namespace fx
