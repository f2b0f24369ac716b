// Kernel parameters and table records built by name for the engine tests.
// The records spell out the table layout on their own, so a reader that
// takes a field from the wrong place fails the net tests.
#pragma once
#include <cstdint>

#include "nn/model.h"
#include "nn/ops/ops.h"

namespace fx::test {

constexpr int32_t kSame = 0, kValid = 1;

inline WindowParams window(int kernelH, int kernelW, int strideH, int strideW, int32_t padding = kSame,
                           int32_t activation = ActNone) {
    return WindowParams{kernelH, kernelW, strideH, strideW, padding, activation};
}

inline WindowParams window(int kernel, int stride, int32_t padding = kSame, int32_t activation = ActNone) {
    return window(kernel, kernel, stride, stride, padding, activation);
}

inline ModelOp record(OpKind kind, int32_t in0, int32_t in1, int32_t out) {
    ModelOp m{};
    m.kind = opCode(kind);
    m.in0 = in0;
    m.in1 = in1;
    m.out = out;
    return m;
}

// Unary kinds, GlobalMean, Reshape and unknown kinds.
inline ModelOp oneInputOp(OpKind kind, int32_t in, int32_t out) { return record(kind, in, -1, out); }

// Add, Mul.
inline ModelOp twoInputOp(OpKind kind, int32_t in0, int32_t in1, int32_t out, int32_t activation = ActNone) {
    ModelOp m = record(kind, in0, in1, out);
    m.activation = activation;
    return m;
}

// AvgPool, MaxPool; with weights for Conv and DepthwiseConv.
inline ModelOp windowOp(OpKind kind, int32_t in, int32_t out, const WindowParams& w, int32_t weightOffset = 0,
                        int32_t biasOffset = 0) {
    ModelOp m = record(kind, in, -1, out);
    m.kernelH = w.kernelH;
    m.kernelW = w.kernelW;
    m.strideH = w.strideH;
    m.strideW = w.strideW;
    m.padding = w.padding;
    m.activation = w.activation;
    m.weightOffset = weightOffset;
    m.biasOffset = biasOffset;
    return m;
}

inline ModelOp resizeOp(int32_t in, int32_t out, const ResizeParams& p) {
    ModelOp m = record(OpKind::Resize, in, -1, out);
    m.padding = p.nearest ? 1 : 0;
    m.strideW = p.alignCorners ? 1 : 0;
    m.strideH = p.halfPixelCenters ? 1 : 0;
    return m;
}

inline ModelOp padOp(int32_t in, int32_t out, const PadParams& p) {
    ModelOp m = record(OpKind::Pad, in, -1, out);
    m.strideW = p.top;
    m.padding = p.left;
    m.weightOffset = p.channelsBefore;
    return m;
}

// Axis code 3 joins along channels; the face model uses 1 (one whole input after the other).
inline ModelOp concatOp(int32_t in0, int32_t in1, int32_t out, int32_t axis) {
    ModelOp m = record(OpKind::Concat, in0, in1, out);
    m.strideW = axis;
    return m;
}

}  // namespace fx::test
