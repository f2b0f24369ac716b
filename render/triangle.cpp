#include "render/triangle.h"

#include <GL/glew.h>

namespace fx {

const char kFullscreenVertexShader[] =
    "#version 410 core\n"
    "out vec2 vUV;\n"
    "void main()\n"
    "{\n"
    "\tvec2 p = vec2( ( gl_VertexID << 1 ) & 2, gl_VertexID & 2 );\n"
    "\tvUV = p;\n"
    "\tgl_Position = vec4( p * 2.0 - 1.0, 0.0, 1.0 );\n"
    "}\n";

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
