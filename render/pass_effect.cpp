#include "render/pass_effect.h"

#include "render/shader_texts.h"
#include "render/subject_info.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

namespace {

constexpr int kMaxShaderParams = 32;

}  // namespace

bool PassEffect::initGL() {
    if (!ensureTriangle(triangle)) return false;
    if (!program.build(kFullscreenVertexShader, passFragmentSource(body).c_str(), name))
        return false;
    return onInitGL();
}

void PassEffect::deInitGL() {
    onDeInitGL();
    program.release();
    deleteTriangle(triangle);
}

void PassEffect::render(const FrameInfo& f) {
    preRender(f);
    glBindFramebuffer(GL_FRAMEBUFFER, f.hostFbo);
    glViewport(0, 0, f.width, f.height);
    // The source is mixed in the shader; the pass replaces the pixels.
    glDisable(GL_BLEND);
    setFrameUniforms(program, f, paramCount);
    setLookUniforms(f, program);
    drawTriangle(triangle);
}

void setFrameUniforms(Program& program, const FrameInfo& f, int32_t paramCount) {
    glUseProgram(program.id);
    const SubjectInfo& s = *f.subject;
    GLint at;
    if ((at = program.uniform("uIn")) >= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, f.inputTexture);
        glUniform1i(at, 0);
    }
    if ((at = program.uniform("uMask")) >= 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, f.maskTexture);
        glUniform1i(at, 1);
    }
    if ((at = program.uniform("uMax")) >= 0) glUniform2f(at, f.uvMax[0], f.uvMax[1]);
    if ((at = program.uniform("uRes")) >= 0) glUniform2f(at, float(f.width), float(f.height));
    if ((at = program.uniform("uTime")) >= 0) glUniform1f(at, float(f.time));
    if ((at = program.uniform("uMix")) >= 0) glUniform1f(at, f.mix);
    at = program.uniform("uP[0]");
    if (at < 0) at = program.uniform("uP");
    if (at >= 0) {
        float p[kMaxShaderParams] = {};
        const int n = std::clamp(paramCount, 0, kMaxShaderParams);
        std::copy(f.params, f.params + n, p);
        glUniform1fv(at, kMaxShaderParams, p);
    }
    if ((at = program.uniform("uBox")) >= 0) glUniform4f(at, s.box[0], s.box[1], s.box[2], s.box[3]);
    if ((at = program.uniform("uHead")) >= 0) glUniform3f(at, s.head[0], s.head[1], s.headRadius);
    if ((at = program.uniform("uFace")) >= 0) glUniform4f(at, s.face[0], s.face[1], s.face[2], s.face[3]);
    if ((at = program.uniform("uHasFace")) >= 0) glUniform1f(at, s.hasFace ? 1.f : 0.f);
    if ((at = program.uniform("uHasPerson")) >= 0) glUniform1f(at, s.hasPerson ? 1.f : 0.f);
    if ((at = program.uniform("uPerson")) >= 0) glUniform1f(at, f.personActive ? 1.f : 0.f);
    if ((at = program.uniform("uBeat")) >= 0) glUniform1f(at, f.barPhase);
    if ((at = program.uniform("uFrame")) >= 0) glUniform1f(at, float(f.frame % 100000));
    if ((at = program.uniform("uPLum")) >= 0)
        glUniform3f(at, s.personLuma[0], s.personLuma[1], s.personLuma[2]);
    if ((at = program.uniform("uFLum")) >= 0)
        glUniform3f(at, s.frameLuma[0], s.frameLuma[1], s.frameLuma[2]);
}

}  // namespace fx
