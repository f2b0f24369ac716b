// One of the plugin's networks as an ONNX model (opset 14), so that another
// runtime can run the same network on the same input (bench/ort).
//
// Image tensors are NCHW there: the input is [1, C, H, W]. Every output holds
// its values in the engine's own order (NHWC, as `orbfx net run` writes
// them), so the two runtimes' outputs compare value by value. Weights are the
// table's binary16 values widened to float32, biases included.
//
// Limits: Reshape and a Concat that is not along channels give tensors in the
// engine's order, which only a Reshape, such a Concat or an output may read;
// any other op on them, and op kinds the tables never hold, fail the export.
#pragma once
#include <string>

#include "nn/model.h"

namespace fx {

// The model's bytes, or empty with `error` set.
std::string onnxModel(const Model& model, std::string& error);

}  // namespace fx
