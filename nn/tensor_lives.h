// When each tensor of a model holds a value during Net::run, counted in steps
// (nn/net_steps.h), for planning the arena (nn/arena_plan.h).
#pragma once
#include <vector>

#include "nn/arena_plan.h"
#include "nn/model.h"
#include "nn/net_steps.h"

namespace fx {

// A tensor lives from the first step that reads or writes it to the last one.
// Everything a step reads or writes lives through the whole step, because its
// fused ops run tile by tile together: no output of a step shares bytes with
// any input of it. The whole run, so that callers and later runs see what
// they expect: the input (read back after runs), tensors no op writes or that
// are read before written (they keep older values), and tensors an op fills
// only in part. The outputs live on to the end of the run.
// Expects tables that passed the load checks and the steps planned from them.
std::vector<TensorLife> tensorLives(const Model& model, const std::vector<OpDesc>& ops,
                                    const std::vector<NetStep>& steps);

}  // namespace fx
