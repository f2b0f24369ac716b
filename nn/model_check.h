// Consistency of a model's tables: every index, weight range and shape an op
// relies on, so that a net built from them never reads or writes outside a buffer.
#pragma once
#include <vector>

#include "nn/model.h"
#include "nn/op_desc.h"

namespace fx {

// `ops`: decodeOps(model).
bool modelIsConsistent(const Model& model, const std::vector<OpDesc>& ops);

}  // namespace fx
