#include "ffgl/glew_init.h"

#include <GL/glew.h>

#include <cstdio>
#include <mutex>

namespace fx {

namespace {

bool haveNeededEntryPoints() {
    return glCreateProgram && glCreateShader && glGenVertexArrays && glBindVertexArray && glGenFramebuffers &&
           glCheckFramebufferStatus && glUniform1fv && glGenBuffers && glMapBufferRange && glUnmapBuffer &&
           glFenceSync && glClientWaitSync && glDeleteSync;
}

const char* currentVersion() { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }

}  // namespace

bool initGlew(std::string* error) {
    glewExperimental = GL_TRUE;
    const GLenum code = glewInit();
    const bool loaded = haveNeededEntryPoints();
    if ((code == GLEW_OK || code == GLEW_ERROR_NO_GLX_DISPLAY) && loaded) {
        // glewInit may leave GL_INVALID_ENUM behind on core contexts.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        return true;
    }
    if (error) {
        char text[160];
        if (!currentVersion())
            std::snprintf(text, sizeof text, "cannot load OpenGL: no OpenGL context is current (glewInit returned %u)",
                          unsigned(code));
        else
            std::snprintf(text, sizeof text, "cannot load OpenGL: glewInit returned %u (%s)%s", unsigned(code),
                          reinterpret_cast<const char*>(glewGetErrorString(code)),
                          loaded ? "" : " and GL 4.1 entry points are missing");
        *error = text;
    }
    return false;
}

bool initGlewOnce(std::string* error) {
    static std::mutex mutex;
    static bool loaded = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) loaded = initGlew(error);
    return loaded;
}

std::string glVersionProblem() {
    const char* version = currentVersion();
    if (!version) return "no OpenGL context is current";
    // "4.6.0 NVIDIA 550.54", "3.3 (Core Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa ...".
    int major = 0, minor = 0;
    const bool es = std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2;
    if (!es && std::sscanf(version, "%d.%d", &major, &minor) != 2) major = minor = 0;
    if (!es && (major > 4 || (major == 4 && minor >= 1))) return std::string();
    return std::string("the host's OpenGL context is ") + (es ? "" : "OpenGL ") + version +
           "; this plugin needs an OpenGL 4.1 core context";
}

}  // namespace fx
