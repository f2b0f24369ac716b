#include "ffgl/glew_once.h"

#include <GL/glew.h>

#include <mutex>

namespace {

// GLEW 2.2 reports "no GLX display" under an EGL context although it loaded the
// core entry points; the plugin only needs these.
bool haveNeededEntryPoints() {
    return glCreateProgram && glCreateShader && glGenVertexArrays && glBindVertexArray &&
           glGenFramebuffers && glCheckFramebufferStatus && glUniform1fv && glGenBuffers &&
           glMapBufferRange && glUnmapBuffer && glFenceSync && glClientWaitSync && glDeleteSync;
}

}  // namespace

bool initGlewOnce() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        glewExperimental = GL_TRUE;
        const GLenum code = glewInit();
        ok = (code == GLEW_OK || code == GLEW_ERROR_NO_GLX_DISPLAY) && haveNeededEntryPoints();
        // glewInit may leave GL_INVAL_ENUM behind on core contexts.
        if (ok)
            for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    });
    return ok;
}
