// Consistency of a model's tables: every index, weight range and shape an op
// relies on, so that a net built from them never reads or writes outside a buffer.
#pragma once
#include "nn/model.h"

namespace fx {

bool modelIsConsistent(const Model& model);

}  // namespace fx
