// Run-time form of one fx::Model: one float32 arena for its tensors, where a
// tensor's bytes are reused once every step that reads it has run (the input
// and outputs keep theirs), and ops with widened, reordered weights. Used by
// exactly one thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nn/model.h"
#include "nn/net_steps.h"
#include "nn/op_desc.h"
#include "nn/ops/fused_steps.h"
#include "nn/tensor_buffer.h"

namespace fx {

struct NetOp {
    OpDesc op;  // decoded once, at load
    std::vector<float>
        weights;              // Conv [kh][kw][Cin][Cout]; DepthwiseConv [kh][kw][C]; TransposedConv [Cout][kh][kw][Cin]
    std::vector<float> bias;  // Cout values (zeros when the op has none)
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

    // Executes every op once, step by step, in the order of orderForFusion (nn/net_steps.h).
    // Allocates nothing.
    void run();
    // Executes step `index` alone, on the tensors as they are (for profiling).
    void runStep(size_t index);
    // Executes op `index` alone, nothing fused: the op-by-op semantics that the
    // steps must reproduce bit for bit.
    void runOp(size_t index) { runOp(index, FusedSteps{}); }

    const std::vector<TensorShape>& shapes() const { return shapes_; }
    // Spans of the arena. An intermediate tensor holds its value only until
    // the last step that reads it; the input and outputs hold theirs after run.
    const std::vector<TensorSpan>& tensors() const { return tensors_; }
    std::vector<TensorSpan>& tensors() { return tensors_; }
    size_t arenaBytes() const { return arena_.size() * sizeof(float); }
    const std::vector<NetOp>& ops() const { return ops_; }
    const std::vector<NetStep>& steps() const { return steps_; }
    int32_t inputIndex() const { return inputIndex_; }
    int32_t outputIndex() const { return outputIndex_; }
    int32_t output2Index() const { return output2Index_; }

private:
    void clear();
    void build(const Model& model, std::vector<OpDesc> decoded);
    void runOp(size_t index, const FusedSteps& then);

    std::vector<TensorShape> shapes_;
    TensorBuffer arena_;
    std::vector<TensorSpan> tensors_;
    std::vector<NetOp> ops_;
    std::vector<NetStep> steps_;
    int32_t inputIndex_ = 0;
    int32_t outputIndex_ = 0;
    int32_t output2Index_ = 0;
};

}  // namespace fx
