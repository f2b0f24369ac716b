#include "ffgl/glew_init.h"

#include <GL/glew.h>

#include <cstdio>
#include <mutex>

namespace fx {

namespace {

bool haveNeededEntryPoints() {
    return glCreateProgram && glCreateShader && glGenVertexArrays && glBindVertexArray &&
           glGenFramebuffers && glCheckFramebufferStatus && glUniform1fv && glGenBuffers &&
           glMapBufferRange && glUnmapBuffer && glFenceSync && glClientWaitSync && glDeleteSync;
}

}  // namespace

bool initGlew(std::string* error) {
    glewExperimental = GL_TRUE;
    const GLenum code = glewInit();
    const bool loaded = haveNeededEntryPoints();
    if ((code == GLEW_OK || code == GLEW_ERROR_NO_GLX_DISPLAY) && loaded) {
        // glewInit may leave GL_INVALID_ENUM behind on core contexts.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
        return true;
    }
    if (error) {
        char text[96];
        std::snprintf(text, sizeof text, "glewInit returned %u%s", unsigned(code),
                      loaded ? "" : " and GL 4.1 entry points are missing");
        *error = text;
    }
    return false;
}

bool initGlewOnce() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = initGlew(); });
    return ok;
}

}  // namespace fx
