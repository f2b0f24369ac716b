#include "nn/portable_exp.h"

#include "nn/ops/exp_body.h"

namespace fx {

float portableExp(float x) { return static_cast<float>(expOfDoubles<1>(DoubleLanes<1>::T{static_cast<double>(x)})[0]); }

double portableExp(double x) { return expOfDoubles<1>(DoubleLanes<1>::T{x})[0]; }

}  // namespace fx
