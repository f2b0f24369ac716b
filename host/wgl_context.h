// A headless OpenGL core context on Windows: a hidden window, a pixel format
// on its device context and a 4.1 core context from wglCreateContextAttribsARB.
// Under Wine it reaches Mesa through GLX. Same interface as EglContext.
#pragma once
#include <string>

#include "ffgl/glew_init.h"

namespace fx {

class WglContext {
public:
    WglContext() = default;
    ~WglContext() { release(); }
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // Creates a 4.1+ core context and makes it current on the calling thread.
    // Fails with a one-line error when opengl32.dll cannot be loaded.
    bool create();
    bool makeCurrent();
    // Destroys the context (made not current first when it is current here) and its window.
    void release();

    bool valid() const { return context != nullptr; }
    const std::string& error() const { return lastError; }

private:
    bool fail(const char* what);

    void* window = nullptr;
    void* deviceContext = nullptr;
    void* context = nullptr;
    std::string lastError;
};

}  // namespace fx
