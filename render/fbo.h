// A render target: one framebuffer with one colour texture.
#pragma once
#include "render/texture.h"

#include <cassert>
#include <cstdint>

namespace fx {

struct Fbo {
    uint32_t fbo = 0;  // non-zero only when complete at creation
    Texture colour;

    Fbo() = default;
    Fbo(const Fbo&) = delete;
    Fbo& operator=(const Fbo&) = delete;
    // As with Texture: a framebuffer name left here is a leak of the host's.
    ~Fbo() { assert(fbo == 0 && "fx::Fbo destroyed without release()"); }

    // Per-frame entry: keeps the target when size and format match (filter and
    // wrap are not compared), otherwise rebuilds it.
    bool ensure(int32_t width, int32_t height, uint32_t format, Filter filter, Wrap wrap);
    // Always rebuilds; a new target starts transparent black.
    bool create(int32_t width, int32_t height, uint32_t format, Filter filter, Wrap wrap);
    // Adds a texture as a second colour output (fragment output 1), cleared
    // to 0; the draw buffers are this framebuffer's own state, not the host's.
    // False when GL refuses the pair: release the target then.
    bool attachSecond(const Texture& extra);
    // Binds this target, or the fallback framebuffer when there is none.
    void bind(uint32_t fallback) const;
    void release();
};

}  // namespace fx
