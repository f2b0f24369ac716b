/*
 * Bounds the draining of GL errors and unbinds what later GL code could pick up by accident.
 */
#include "render/gl_state.h"

#include <GL/glew.h>

namespace fx {

void drainGlErrors() {
    // The cap ends the loop when glGetError keeps failing, as it can without a current context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void resetGlState() {
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // While an unpack buffer is bound, upload pointers are read as offsets into it.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    for (int unit = 7; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace fx
