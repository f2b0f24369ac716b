// The fullscreen triangle's vertex array and the 1x1 white mask, one of each
// per GL context: every owner in a context takes a reference to the same
// object, made on first use, and the last reference to go deletes it. The
// context is the one current on the calling thread (render/current_context.h);
// where none can be told, each owner gets an object of its own, as does one
// whose object GL refused to make. GL thread, context current; instances on
// other threads with other contexts may call at the same time.
#pragma once
#include "render/texture.h"

#include <cstdint>

namespace fx {

// Takes a reference to the context's vertex array when vao is 0; true when
// vao is non-zero after.
bool acquireTriangle(uint32_t& vao);
// Drops vao's reference (deleting it with the last) and sets it to 0; in the
// context it was acquired in. Nothing on 0.
void releaseTriangle(uint32_t& vao);

// When mask holds no texture, makes it describe the context's 1x1 GL_R8
// texture holding 255 (linear, clamped to edge). False when GL reported an
// error making it: mask then holds a texture of its own, as allocate leaves it.
bool acquireWhiteMask(Texture& mask);
// Drops mask's reference (deleting the texture with the last) and zeroes the
// record; in the context it was acquired in.
void releaseWhiteMask(Texture& mask);

}  // namespace fx
