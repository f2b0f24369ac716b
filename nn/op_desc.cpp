#include "nn/op_desc.h"

namespace fx {
namespace {

// One decoder and encoder pair per params column of nn/op_kinds.h.

void decodeNone(const ModelOp&, OpDesc&) {}
void encodeNone(const OpDesc&, ModelOp&) {}

void decodeWindow(const ModelOp& r, OpDesc& d) {
    d.window = {r.kernelH, r.kernelW, r.strideH, r.strideW, r.padding, r.activation};
}
void encodeWindow(const OpDesc& d, ModelOp& r) {
    r.kernelH = d.window.kernelH, r.kernelW = d.window.kernelW;
    r.strideH = d.window.strideH, r.strideW = d.window.strideW;
    r.padding = d.window.padding, r.activation = d.window.activation;
}

// Padding is always SAME (1 in the record); the shapes imply its amounts.
void decodeTransposed(const ModelOp& r, OpDesc& d) { d.transposed = {r.kernelH, r.kernelW, r.strideH, r.strideW}; }
void encodeTransposed(const OpDesc& d, ModelOp& r) {
    r.kernelH = d.transposed.kernelH, r.kernelW = d.transposed.kernelW;
    r.strideH = d.transposed.strideH, r.strideW = d.transposed.strideW;
    r.padding = 1;
}

void decodeBinary(const ModelOp& r, OpDesc& d) { d.activation = r.activation; }
void encodeBinary(const OpDesc& d, ModelOp& r) { r.activation = d.activation; }

// padding 1 = nearest, else bilinear; strideW = align corners; strideH = half-pixel centres.
void decodeResize(const ModelOp& r, OpDesc& d) { d.resize = {r.padding == 1, r.strideW != 0, r.strideH != 0}; }
void encodeResize(const OpDesc& d, ModelOp& r) {
    r.padding = d.resize.nearest ? 1 : 0;
    r.strideW = d.resize.alignCorners ? 1 : 0;
    r.strideH = d.resize.halfPixelCenters ? 1 : 0;
}

// Rows, columns and channels, each before then after, in fields 4..9.
void decodePad(const ModelOp& r, OpDesc& d) {
    d.pad = {r.strideW, r.padding, r.weightOffset};
    d.padAfter = {r.strideH, r.activation, r.biasOffset};
}
void encodePad(const OpDesc& d, ModelOp& r) {
    r.strideW = d.pad.top, r.strideH = d.padAfter.bottom;
    r.padding = d.pad.left, r.activation = d.padAfter.right;
    r.weightOffset = d.pad.channelsBefore, r.biasOffset = d.padAfter.channels;
}

// strideW: the layout's axis code, 3 for channels, 1 for one whole input after the other.
void decodeConcat(const ModelOp& r, OpDesc& d) { d.concat = {r.strideW == 3}; }
void encodeConcat(const OpDesc& d, ModelOp& r) { r.strideW = d.concat.alongChannels ? 3 : 1; }

}  // namespace

OpDesc decodeOp(const ModelOp& r) {
    OpDesc d;
    d.kind = opKind(r.kind);
    d.in0 = r.in0;
    d.in1 = inputCount(d.kind) == 2 ? r.in1 : -1;
    d.out = r.out;
    if (hasWeights(d.kind)) d.weightOffset = r.weightOffset, d.biasOffset = r.biasOffset;
    switch (d.kind) {
#define FX_DECODE(name, code, inputs, params, weights, fused) \
    case OpKind::name: decode##params(r, d); break;
        FX_OP_KINDS(FX_DECODE)
#undef FX_DECODE
    }
    return d;
}

std::vector<OpDesc> decodeOps(const Model& model) {
    std::vector<OpDesc> ops;
    if (!model.ops || model.opCount <= 0) return ops;
    ops.reserve(static_cast<size_t>(model.opCount));
    for (int32_t i = 0; i < model.opCount; ++i) ops.push_back(decodeOp(model.ops[i]));
    return ops;
}

ModelOp encodeOp(const OpDesc& d) {
    ModelOp r{};
    r.kind = opCode(d.kind);
    r.in0 = d.in0;
    r.in1 = d.in1;
    r.out = d.out;
    if (hasWeights(d.kind)) r.weightOffset = d.weightOffset, r.biasOffset = d.biasOffset;
    switch (d.kind) {
#define FX_ENCODE(name, code, inputs, params, weights, fused) \
    case OpKind::name: encode##params(d, r); break;
        FX_OP_KINDS(FX_ENCODE)
#undef FX_ENCODE
    }
    return r;
}

}  // namespace fx
