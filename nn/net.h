// Run-time form of one fx::Model: float32 storage per tensor and ops with
// widened, reordered weights. Used by exactly one thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nn/model.h"
#include "nn/net_steps.h"
#include "nn/ops/fused_steps.h"
#include "nn/tensor_buffer.h"

namespace fx {

struct NetOp {
    ModelOp op;                  // the twelve fields, copied unchanged
    std::vector<float> weights;  // Conv [kh][kw][Cin][Cout]; DepthwiseConv [kh][kw][C]; TransposedConv [Cout][kh][kw][Cin]
    std::vector<float> bias;     // Cout values (zeros when the op has none)
};

class Net {
public:
    // Rebuilds the net from the model. False, with the net left empty, when
    // the tables do not hold together; allocation failure throws (net left empty).
    bool load(const Model& model);
    bool isLoaded() const { return !ops_.empty(); }

    // Null until a model has been loaded.
    float* input() { return tensors_.empty() ? nullptr : tensors_[inputIndex_].data(); }
    const float* output() const { return tensors_.empty() ? nullptr : tensors_[outputIndex_].data(); }
    const float* secondOutput() const { return tensors_.empty() ? nullptr : tensors_[output2Index_].data(); }

    // Executes every op once, in table order, step by step (nn/net_steps.h).
    // Allocates nothing.
    void run();
    // Executes step `index` alone, on the tensors as they are (for profiling).
    void runStep(size_t index);
    // Executes op `index` alone, nothing fused: the op-by-op semantics that the
    // steps must reproduce bit for bit.
    void runOp(size_t index) { runOp(index, FusedSteps{}); }

    const std::vector<TensorShape>& shapes() const { return shapes_; }
    const std::vector<TensorBuffer>& tensors() const { return tensors_; }
    std::vector<TensorBuffer>& tensors() { return tensors_; }
    const std::vector<NetOp>& ops() const { return ops_; }
    const std::vector<NetStep>& steps() const { return steps_; }
    int32_t inputIndex() const { return inputIndex_; }
    int32_t outputIndex() const { return outputIndex_; }
    int32_t output2Index() const { return output2Index_; }

private:
    void clear();
    void build(const Model& model);
    void runOp(size_t index, const FusedSteps& then);

    std::vector<TensorShape> shapes_;
    std::vector<TensorBuffer> tensors_;
    std::vector<NetOp> ops_;
    std::vector<NetStep> steps_;
    int32_t inputIndex_ = 0;
    int32_t outputIndex_ = 0;
    int32_t output2Index_ = 0;
};

}  // namespace fx
