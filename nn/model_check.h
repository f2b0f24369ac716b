// Consistency of a model's tables: every index, weight range and shape an op
// relies on, so that a net built from them never reads or writes outside a buffer.
#pragma once
#include <vector>

#include "nn/model.h"
#include "nn/op_desc.h"

namespace fx {

// `ops`: decodeOps(model).
bool modelIsConsistent(const Model& model, const std::vector<OpDesc>& ops);

// Whether an op's parameters and tensor shapes suit its kernel, by the check
// beside each kernel (nn/ops/op_checks.h); in1 is read only by kinds with two
// inputs. True for a code no kind has (the op is skipped).
bool opFits(const OpDesc& op, const TensorShape& in, const TensorShape& in1, const TensorShape& out);

}  // namespace fx
