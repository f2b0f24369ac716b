// Sizes the current GL context cannot draw: checked before a render starts,
// so that a too large frame fails with the limit named.
#pragma once
#include <string>

namespace fx {

// Why `what` (a frame or picture of width x height) cannot be drawn or
// sampled here; empty when it can. Needs a current context with GLEW loaded.
std::string glSizeProblem(const std::string& what, int width, int height);

}  // namespace fx
