// Figures about a loaded net for benchmarks and the command-line tool.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nn/net.h"

namespace fx {

// Multiply-adds of op `index` in one run (Conv, DepthwiseConv and
// TransposedConv; 0 for every other kind), and of all ops together.
uint64_t opMultiplyAdds(const Net& net, size_t index);
uint64_t convMultiplyAdds(const Net& net);
// Bytes of the tensors op `index` reads and writes in one run, weights included.
uint64_t opBytes(const Net& net, size_t index);
// Bytes of the tensor arena; of all tensors if each had its own buffer; of
// the widened weights and biases.
size_t tensorBytes(const Net& net);
size_t unsharedTensorBytes(const Net& net);
size_t weightBytes(const Net& net);

}  // namespace fx
