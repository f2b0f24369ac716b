// The fullscreen triangle: an empty vertex array whose three vertices come
// from gl_VertexID in the one vertex shader every program uses.
#pragma once
#include <cstdint>

namespace fx {

// vUV runs from (0,0) at the lower-left corner to (1,1) at the upper right.
extern const char kFullscreenVertexShader[];

// Makes a vertex-array name when vao is 0; true when vao is non-zero after.
bool ensureTriangle(uint32_t& vao);
// Draws the three vertices; the caller has set program, target and viewport.
void drawTriangle(uint32_t vao);
void deleteTriangle(uint32_t& vao);

}  // namespace fx
