// A headless OpenGL core context for tests and the command-line host: Mesa's
// surfaceless EGL platform, no window, no surface, no X server.
#pragma once
#include <string>

#include "ffgl/glew_init.h"

namespace fx {

class EglContext {
public:
    EglContext() = default;
    ~EglContext() { release(); }
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Creates a 4.1+ core context and makes it current on the calling thread.
    bool create();
    bool makeCurrent();
    // Destroys the context (made not current first when it is current here).
    void release();

    bool valid() const { return context != nullptr; }
    const std::string& error() const { return lastError; }

private:
    bool fail(const char* what);

    void* display = nullptr;
    void* context = nullptr;
    std::string lastError;
};

}  // namespace fx
