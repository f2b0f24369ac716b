// What the interpreter needs of each kind with weights, from the functions
// beside its kernel (nn/ops/ops.h): how many binary16 values of the blob it
// takes, the order its kernel reads them in, and the multiply-adds of a call.
#pragma once
#include <cstdint>

#include "nn/op_desc.h"

namespace fx {

struct WeightFacts {
    int64_t (*count)(const OpDesc& op, const TensorShape& in, const TensorShape& out);
    // stored: the widened values in the blob's order; null when the kernel
    // reads them in that order.
    void (*keep)(const float* stored, const OpDesc& op, const TensorShape& in, const TensorShape& out, float* kept);
    uint64_t (*multiplyAdds)(const OpDesc& op, const TensorShape& in, const TensorShape& out);
};

// Null for kinds without weights and for codes no kind has.
const WeightFacts* weightFactsOf(OpKind kind);

}  // namespace fx
