// One headless GL context per test program, made current again on every use
// (a test may have switched to contexts of its own).
#pragma once
#include "host/egl_context.h"

#include <string>

namespace fx::test {

// Empty when the shared context is current; otherwise why it is not.
inline std::string glContextProblem() {
    static EglContext context;
    static const std::string problem = [] {
        if (!context.create()) return context.error();
        std::string error;
        return initGlew(&error) ? std::string() : error;
    }();
    if (problem.empty() && !context.makeCurrent()) return "eglMakeCurrent failed";
    return problem;
}

}  // namespace fx::test

#define ASSERT_GL_CONTEXT() ASSERT_EQ(::fx::test::glContextProblem(), "")
