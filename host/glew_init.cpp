#include "host/glew_init.h"

#include <GL/glew.h>

#include <cstdio>

namespace fx {

bool initGlew(std::string* error) {
    glewExperimental = GL_TRUE;
    const GLenum code = glewInit();
    const bool loaded = glCreateShader && glGenVertexArrays && glGenFramebuffers &&
                        glUniform1fv && glMapBufferRange && glFenceSync;
    if ((code == GLEW_OK || code == GLEW_ERROR_NO_GLX_DISPLAY) && loaded) return true;
    if (error) {
        char text[96];
        std::snprintf(text, sizeof text, "glewInit returned %u%s", unsigned(code),
                      loaded ? "" : " and GL 4.1 entry points are missing");
        *error = text;
    }
    return false;
}

}  // namespace fx
