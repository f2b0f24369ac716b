// A headless OpenGL 4.1+ core context for tests and the command-line host.
// Linux (egl_context.cpp): Mesa's surfaceless EGL platform, no window, no
// surface, no X server. Windows (wgl_context.cpp): a hidden window, a pixel
// format on its device context and a core context from
// wglCreateContextAttribsARB; under Wine it reaches Mesa through GLX.
#pragma once
#include <string>

#include "ffgl/glew_init.h"

namespace fx {

class GlContext {
public:
    GlContext() = default;
    ~GlContext() { release(); }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Creates the context and makes it current on the calling thread. On
    // Windows it fails with a one-line error when opengl32.dll cannot be loaded.
    bool create();
    bool makeCurrent();
    // Destroys the context (made not current first when it is current here)
    // and, on Windows, its window.
    void release();

    bool valid() const { return context != nullptr; }
    const std::string& error() const { return lastError; }

private:
    bool fail(const char* what);

    void* display = nullptr;  // the EGL display, or the window's device context
    void* window = nullptr;   // the hidden window (Windows only)
    void* context = nullptr;
    std::string lastError;
};

}  // namespace fx
