#include "render/triangle.h"

#include <GL/glew.h>

namespace fx {

bool ensureTriangle(uint32_t& vao) {
    if (!vao) glGenVertexArrays(1, &vao);
    return vao != 0;
}

void drawTriangle(uint32_t vao) {
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void deleteTriangle(uint32_t& vao) {
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = 0;
}

}  // namespace fx
