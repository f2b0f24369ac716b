// Every op kind of the tables, listed once: its name, its code in the tables,
// how many tensors it reads, which named parameters describe it (the member
// of fx::OpDesc, nn/op_desc.h) and whether it has weights in the blob. The
// enum, the names, the arity and the record codec are generated from it.
#pragma once
#include <cstdint>

// X(name, code, inputs, params, weights); params is one of Window,
// Transposed, Binary, Resize, Pad, Concat or None.
#define FX_OP_KINDS(X)                \
    X(Conv, 1, 1, Window, 1)          \
    X(DepthwiseConv, 2, 1, Window, 1) \
    X(HardSwish, 3, 1, None, 0)       \
    X(Relu, 4, 1, None, 0)            \
    X(Relu6, 5, 1, None, 0)           \
    X(Sigmoid, 6, 1, None, 0)         \
    X(Add, 7, 2, Binary, 0)           \
    X(Mul, 8, 2, Binary, 0)           \
    X(GlobalMean, 9, 1, Window, 0)    \
    X(AvgPool, 10, 1, Window, 0)      \
    X(MaxPool, 11, 1, Window, 0)      \
    X(Resize, 12, 1, Resize, 0)       \
    X(Pad, 13, 1, Pad, 0)             \
    X(Reshape, 14, 1, None, 0)        \
    X(Concat, 15, 2, Concat, 0)       \
    X(TransposedConv, 16, 1, Transposed, 1)

namespace fx {

enum OpKind : int32_t {
#define FX_KIND_ENUM(name, code, inputs, params, weights) name = code,
    FX_OP_KINDS(FX_KIND_ENUM)
#undef FX_KIND_ENUM
};

struct OpKindInfo {
    const char* name;  // null for a code no kind has
    int inputs;        // in0, and in1 as well when 2
    bool weights;      // weights and a bias in the blob
};

constexpr OpKindInfo kindInfo(int32_t kind) {
    switch (kind) {
#define FX_KIND_INFO(name, code, inputs, params, weights) \
    case name: return {#name, inputs, weights != 0};
        FX_OP_KINDS(FX_KIND_INFO)
#undef FX_KIND_INFO
        default: return {nullptr, 0, false};
    }
}

// A kind this engine runs; ops of any other kind are skipped.
constexpr bool isKnownKind(int32_t kind) { return kindInfo(kind).name != nullptr; }
constexpr int inputCount(int32_t kind) { return kindInfo(kind).inputs; }
constexpr bool hasWeights(int32_t kind) { return kindInfo(kind).weights; }
// "Conv", "Add", ...; "?" for an unknown kind.
constexpr const char* kindName(int32_t kind) { return isKnownKind(kind) ? kindInfo(kind).name : "?"; }

}  // namespace fx
