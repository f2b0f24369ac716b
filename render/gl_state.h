// Error draining and the GL state the plugin hands back to the host.
#pragma once

namespace fx {

// Reads glGetError until it is clear, at most 16 times.
void drainGlErrors();

// Program 0, vertex array 0, no buffers, no textures on units 7..0, unit 0
// active, blending off with (ONE, ZERO) and ADD, scissor off, colour mask on.
// The framebuffer binding and the viewport are left to the caller.
void resetGlState();

}  // namespace fx
