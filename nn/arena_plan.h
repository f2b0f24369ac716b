// Where each tensor of a net sits in its one arena: tensors alive at the same
// time never share bytes, the others may. Computed once when a net loads.
#pragma once
#include <cstddef>
#include <vector>

namespace fx {

// Tensors start on cache lines, like the arena itself (nn/tensor_buffer.h).
constexpr size_t kTensorAlignment = 64;

struct TensorLife {
    size_t bytes;
    size_t first, last;  // steps during which the tensor holds a value, inclusive
};

struct ArenaPlan {
    std::vector<size_t> offsets;  // bytes from the arena's start, multiples of kTensorAlignment
    size_t bytes;                 // size of the arena
};

// Largest tensors first, each at the lowest offset where it overlaps no
// tensor already placed whose life overlaps its own.
ArenaPlan planArena(const std::vector<TensorLife>& lives);

}  // namespace fx
