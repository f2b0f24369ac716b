// What a host expects back from a plugin after every call that may touch GL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// One line per difference from the FFGL default state: program 0, unit 0
// active, no 2-D textures or buffers bound, pixel alignments 4, vertex array 0,
// blending off with (ONE, ZERO) and ADD, scissor off, colour mask on, hostFbo
// bound. Empty when clean.
std::vector<std::string> defaultGlStateDifferences(uint32_t hostFbo);

}  // namespace fx
