/*
 * Draws a look as one fullscreen pass over the host's framebuffer, with a program built around the
 * look's body. A subclass joins in through hooks that run at init, at release, before the pass and
 * after the frame uniforms. setFrameUniforms works from its arguments alone, so it serves any
 * built Program.
 */
#include "render/pass_effect.h"

#include "render/context_objects.h"
#include "render/shader_texts.h"
#include "render/subject_info.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

namespace {

constexpr int kMaxShaderParams = 32;

}  // namespace

// A failed step returns at once and keeps what was already made; deInitGL releases it.
bool PassEffect::initGL() {
    if (!acquireTriangle(triangle)) return false;
    if (!program.build(kFullscreenVertexShader, passFragmentSource(body).c_str(), name)) return false;
    return onInitGL();
}

void PassEffect::deInitGL() {
    onDeInitGL();
    program.release();
    releaseTriangle(triangle);
}

void PassEffect::render(const FrameInfo& f) {
    // Runs before the binds below, so a hook may leave another framebuffer or viewport set.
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
    program.setTexture("uIn", 0, f.inputTexture);
    program.setTexture("uMask", 1, f.maskTexture);
    // Declared by a look that names a mask grid (Effect::maskGrid).
    program.set("uMaskOnGrid", f.maskOnGrid ? 1.f : 0.f);
    program.set("uMax", f.uvMax[0], f.uvMax[1]);
    program.set("uRes", float(f.width), float(f.height));
    program.set("uTime", float(f.time));
    program.set("uMix", f.mix);
    float p[kMaxShaderParams] = {};
    // With paramCount 5 and 3 values in the frame, 3 are copied and p[3] to p[31] stay 0; a
    // negative count copies none.
    std::copy(f.params, f.params + std::clamp(std::min(paramCount, f.paramCount), 0, kMaxShaderParams), p);
    program.set(program.uniform("uP[0]") >= 0 ? "uP[0]" : "uP", p, kMaxShaderParams);
    program.set("uBox", s.box);
    program.set("uHead", s.head[0], s.head[1], s.headRadius);
    program.set("uFace", s.face);
    program.set("uHasFace", s.hasFace ? 1.f : 0.f);
    program.set("uHasPerson", s.hasPerson ? 1.f : 0.f);
    program.set("uPerson", f.personActive ? 1.f : 0.f);
    program.set("uBeat", f.barPhase);
    // Wraps from 99999 to 0, which keeps the value small enough for a float to hold exactly.
    program.set("uFrame", float(f.frame % 100000));
    program.set("uPLum", s.personLuma[0], s.personLuma[1], s.personLuma[2]);
    program.set("uFLum", s.frameLuma[0], s.frameLuma[1], s.frameLuma[2]);
}

}  // namespace fx
