#include "host/gl_state_check.h"

#include <GL/glew.h>

namespace fx {

namespace {

GLint integer(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

void expect(std::vector<std::string>& out, const char* what, GLint got, GLint want) {
    if (got != want) out.push_back(std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(want));
}

}  // namespace

std::vector<std::string> defaultGlStateDifferences(uint32_t hostFbo) {
    std::vector<std::string> out;
    expect(out, "program", integer(GL_CURRENT_PROGRAM), 0);
    expect(out, "vertex array", integer(GL_VERTEX_ARRAY_BINDING), 0);
    expect(out, "array buffer", integer(GL_ARRAY_BUFFER_BINDING), 0);
    expect(out, "pixel pack buffer", integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    expect(out, "pixel unpack buffer", integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    expect(out, "uniform buffer", integer(GL_UNIFORM_BUFFER_BINDING), 0);
    expect(out, "pack alignment", integer(GL_PACK_ALIGNMENT), 4);
    expect(out, "unpack alignment", integer(GL_UNPACK_ALIGNMENT), 4);

    const GLint active = integer(GL_ACTIVE_TEXTURE);
    expect(out, "active texture unit", active - GL_TEXTURE0, 0);
    const GLint units = integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    for (GLint unit = 0; unit < units; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const GLint bound = integer(GL_TEXTURE_BINDING_2D);
        if (bound) out.push_back("texture " + std::to_string(bound) + " bound on unit " + std::to_string(unit));
    }
    glActiveTexture(GLenum(active));

    expect(out, "blending", glIsEnabled(GL_BLEND), GL_FALSE);
    expect(out, "blend source rgb", integer(GL_BLEND_SRC_RGB), GL_ONE);
    expect(out, "blend source alpha", integer(GL_BLEND_SRC_ALPHA), GL_ONE);
    expect(out, "blend destination rgb", integer(GL_BLEND_DST_RGB), GL_ZERO);
    expect(out, "blend destination alpha", integer(GL_BLEND_DST_ALPHA), GL_ZERO);
    expect(out, "blend equation rgb", integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    expect(out, "blend equation alpha", integer(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD);
    expect(out, "scissor test", glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    if (!(mask[0] && mask[1] && mask[2] && mask[3])) out.push_back("colour mask is not all on");
    expect(out, "draw framebuffer", integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(hostFbo));
    expect(out, "read framebuffer", integer(GL_READ_FRAMEBUFFER_BINDING), GLint(hostFbo));
    return out;
}

}  // namespace fx
