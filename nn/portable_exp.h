// e^x with the same bits on every CPU and system, for results that must not
// depend on the C library's exp (which differs between systems and CPUs).
// The kernels' own exponential (nn/ops/exp_body.h): the float is the
// correctly rounded one but for values within 1e-14 relative of a midpoint
// between two floats; the double is within 1e-14 relative for |x| <= 708.
#pragma once

namespace fx {

float portableExp(float x);
double portableExp(double x);

}  // namespace fx
