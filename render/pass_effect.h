// A look drawn as one fullscreen pass of its GLSL body, straight into the host's framebuffer.
#pragma once
#include "render/effect.h"
#include "render/program.h"

#include <cstdint>

namespace fx {

class PassEffect : public Effect {
public:
    // name labels the program in shader messages; paramCount of the look's
    // values reach uP. name and body are static texts, never freed; body
    // defines "vec4 effect( vec2 uv )".
    PassEffect(const char* name, int32_t paramCount, const char* body)
        : name(name), paramCount(paramCount), body(body) {}

    bool initGL() override;
    void deInitGL() override;
    void render(const FrameInfo& f) override;
    bool wantsSubject(const float* params) override { return true; }
    void resume() override {}

protected:
    virtual bool onInitGL() { return true; }
    virtual void onDeInitGL() {}
    virtual void preRender(const FrameInfo& f) {}
    virtual void setLookUniforms(const FrameInfo& f, Program& program) {}

    const char* name;
    int32_t paramCount;
    const char* body;
    Program program;
    uint32_t triangle = 0;
};

// Makes program current and sets every frame uniform it has; paramCount of the
// look's values reach uP (at most 32, the rest 0).
void setFrameUniforms(Program& program, const FrameInfo& f, int32_t paramCount);

}  // namespace fx
