// Element-wise ops that directly follow a Conv, DepthwiseConv, Add or Mul and
// carry its result on. That op applies them to each block of results while it
// is still in registers, instead of each op reading and writing whole tensors
// in memory afterwards. Every value stored gets the bits the ops would give
// one by one; a value that no other op reads is not stored at all. Only the
// kinds whose fused column in nn/op_kinds.h names a form fuse (nn/net_steps.h
// decides at load), and one applier, withFusedOp in nn/ops/elementwise_body.h,
// serves every kernel that fuses.
#pragma once
#include <cstdint>

#include "nn/op_kinds.h"

namespace fx {

struct FusedStep {
    FusedKind kind;
    int32_t activation;  // Add and Mul
    const float* other;  // Add and Mul: the other input, full size
    bool valueFirst;     // Add and Mul: the running value is the left operand
    float* out;          // null: only carried on to the next step
};

constexpr int kMaxFusedSteps = 2;

struct FusedSteps {
    int count;
    bool storeHead;  // the fusing op's own result; with count > 0, false: only carried on
    FusedStep step[kMaxFusedSteps];
};

}  // namespace fx
