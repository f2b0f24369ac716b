// One headless GL context per test program, made current again on every use
// (a test may have switched to contexts of its own), plus small GL helpers.
#pragma once
#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "render/pixel_alignment.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fx::test {

// Empty when the shared context is current; otherwise why it is not.
inline std::string glContextProblem() {
    static GlContext context;
    static const std::string problem = [] {
        if (!context.create()) return context.error();
        std::string error;
        return initGlew(&error) ? std::string() : error;
    }();
    if (problem.empty() && !context.makeCurrent()) return "cannot make the GL context current";
    return problem;
}

// Pixels of the framebuffer bound now, bottom row first.
inline std::vector<uint8_t> readRgba8(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    const PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline std::vector<float> readRgba32f(int width, int height) {
    std::vector<float> pixels(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

}  // namespace fx::test

#define ASSERT_GL_CONTEXT() ASSERT_EQ(::fx::test::glContextProblem(), "")
