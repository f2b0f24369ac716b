// One op decoded from its table record into named members, once, at load:
// nothing after the codec knows which of the twelve fields holds what. The
// converter writes records through the same codec.
#pragma once
#include <cstdint>
#include <vector>

#include "nn/model.h"
#include "nn/ops/ops.h"

namespace fx {

// Rows, columns and channels after the input. Kept so that a record survives
// decoding and encoding unchanged; the kernel takes them from the output shape.
struct PadAfter {
    int32_t bottom, right, channels;
};

struct OpDesc {
    OpKind kind;               // may hold an unknown code: the op is then skipped
    int32_t in0, in1, out;     // in1 only for kinds that read two inputs
    int32_t weightOffset = 0;  // kinds with weights: into the blob
    int32_t biasOffset = 0;    // kinds with weights: into the blob, or -1 for none
    WindowParams window{};     // Conv, DepthwiseConv, AvgPool, MaxPool; GlobalMean: the pool it came from
    TransposedConvParams transposed{};
    int32_t activation = ActNone;  // Add, Mul
    ResizeParams resize{};
    PadParams pad{};
    PadAfter padAfter{};
    ConcatParams concat{};
};

OpDesc decodeOp(const ModelOp& record);
// Every op of the table, in order; empty when it has none or no records.
std::vector<OpDesc> decodeOps(const Model& model);
// The inverse: decodeOp(encodeOp(d)) == d, and encodeOp(decodeOp(r)) == r for
// every record the converter writes.
ModelOp encodeOp(const OpDesc& desc);

}  // namespace fx
