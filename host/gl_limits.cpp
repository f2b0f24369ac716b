#include "host/gl_limits.h"

#include <GL/glew.h>

namespace fx {

std::string glSizeProblem(const std::string& what, int width, int height) {
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const struct {
        const char* name;
        GLint limit, size;
    } limits[] = {
        {"GL_MAX_TEXTURE_SIZE", texture, width},           {"GL_MAX_TEXTURE_SIZE", texture, height},
        {"GL_MAX_RENDERBUFFER_SIZE", renderbuffer, width}, {"GL_MAX_RENDERBUFFER_SIZE", renderbuffer, height},
        {"GL_MAX_VIEWPORT_DIMS", viewport[0], width},      {"GL_MAX_VIEWPORT_DIMS", viewport[1], height},
    };
    for (const auto& l : limits)
        if (l.limit > 0 && l.size > l.limit)
            return what + " " + std::to_string(width) + "x" + std::to_string(height) +
                   " is larger than this GL draws: " + l.name + " is " + std::to_string(l.limit);
    return {};
}

}  // namespace fx
