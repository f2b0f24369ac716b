// Figures about a loaded net for benchmarks and the command-line tool.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nn/net.h"

namespace fx {

// Multiply-adds of one run in Conv, DepthwiseConv and TransposedConv ops.
uint64_t convMultiplyAdds(const Net& net);
// Bytes of all tensor buffers, and of the widened weights and biases.
size_t tensorBytes(const Net& net);
size_t weightBytes(const Net& net);

}  // namespace fx
