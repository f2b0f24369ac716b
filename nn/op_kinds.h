// Every op kind of the tables, listed once: its name, its code in the tables,
// how many tensors it reads, which named parameters describe it (the member
// of fx::OpDesc, nn/op_desc.h), whether it has weights in the blob, and the
// form it takes when it carries on the result of the op before it inside
// that op's kernel (nn/ops/fused_steps.h). The enum, the names, the arity,
// the fused forms and the record codec are generated from it.
#pragma once
#include <cstdint>

// X(name, code, inputs, params, weights, fused); params is one of Window,
// Transposed, Binary, Resize, Pad, Concat or None; fused a FusedKind or None.
#define FX_OP_KINDS(X)                      \
    X(Conv, 1, 1, Window, 1, None)          \
    X(DepthwiseConv, 2, 1, Window, 1, None) \
    X(HardSwish, 3, 1, None, 0, HardSwish)  \
    X(Relu, 4, 1, None, 0, Relu)            \
    X(Relu6, 5, 1, None, 0, Relu6)          \
    X(Sigmoid, 6, 1, None, 0, None)         \
    X(Add, 7, 2, Binary, 0, Add)            \
    X(Mul, 8, 2, Binary, 0, Mul)            \
    X(GlobalMean, 9, 1, Window, 0, None)    \
    X(AvgPool, 10, 1, Window, 0, None)      \
    X(MaxPool, 11, 1, Window, 0, None)      \
    X(Resize, 12, 1, Resize, 0, None)       \
    X(Pad, 13, 1, Pad, 0, None)             \
    X(Reshape, 14, 1, None, 0, None)        \
    X(Concat, 15, 2, Concat, 0, None)       \
    X(TransposedConv, 16, 1, Transposed, 1, None)

namespace fx {

// An op code of the tables. A record may hold a code no kind has: the op is
// then skipped, so a value of this type need not be one of the names.
enum class OpKind : int32_t {
#define FX_KIND_ENUM(name, code, inputs, params, weights, fused) name = code,
    FX_OP_KINDS(FX_KIND_ENUM)
#undef FX_KIND_ENUM
};

// The element-wise ops that can run inside the kernel of the op before them.
enum class FusedKind : uint8_t { None, Relu, Relu6, HardSwish, Add, Mul };

struct OpKindInfo {
    const char* name;  // null for a code no kind has
    int inputs;        // in0, and in1 as well when 2
    bool weights;      // weights and a bias in the blob
    FusedKind fused;
};

constexpr OpKindInfo kindInfo(OpKind kind) {
    switch (kind) {
#define FX_KIND_INFO(name, code, inputs, params, weights, fused) \
    case OpKind::name: return {#name, inputs, weights != 0, FusedKind::fused};
        FX_OP_KINDS(FX_KIND_INFO)
#undef FX_KIND_INFO
    }
    return {nullptr, 0, false, FusedKind::None};
}

constexpr OpKind opKind(int32_t code) { return static_cast<OpKind>(code); }
constexpr int32_t opCode(OpKind kind) { return static_cast<int32_t>(kind); }

// A kind this engine runs; ops of any other kind are skipped.
constexpr bool isKnownKind(OpKind kind) { return kindInfo(kind).name != nullptr; }
constexpr int inputCount(OpKind kind) { return kindInfo(kind).inputs; }
constexpr bool hasWeights(OpKind kind) { return kindInfo(kind).weights; }
constexpr FusedKind fusedForm(OpKind kind) { return kindInfo(kind).fused; }
// "Conv", "Add", ...; "?" for an unknown kind.
constexpr const char* kindName(OpKind kind) { return isKnownKind(kind) ? kindInfo(kind).name : "?"; }

}  // namespace fx
