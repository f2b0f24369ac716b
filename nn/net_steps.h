// The calls Net::run makes: a Conv, DepthwiseConv, Add or Mul together with
// the element-wise ops right after it that carry its result on (each reading
// the one before, nn/ops/fused_steps.h), or any other op alone. Every value
// gets the same bits; what goes away are the passes over memory between
// them, and the stores of results that no other op reads (their bytes then
// keep whatever they held).
#pragma once
#include <cstddef>
#include <vector>

#include "nn/model.h"
#include "nn/op_desc.h"
#include "nn/ops/fused_steps.h"

namespace fx {

struct NetStep {
    size_t first;  // op index
    size_t count;  // 1 + the fused element-wise ops
    // Bit i set: op first + i stores its output. Clear: the output is read by
    // op first + i + 1 alone, and only as the value it carries on.
    unsigned stored;
};

// The table's ops in the order they run: table order, except that an op
// standing between a step and an op that would join it runs before the step
// when it touches nothing the step reads or writes (the Pad of a residual
// between a convolution and its Add). Expects tables that passed the load checks.
std::vector<OpDesc> orderForFusion(const Model& model, std::vector<OpDesc> ops);

// Expects tables that passed the load checks.
std::vector<NetStep> planSteps(const Model& model, const std::vector<OpDesc>& ops);

}  // namespace fx
