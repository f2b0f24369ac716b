// A look drawn as one fullscreen pass of its GLSL body, straight into the host's framebuffer.
#pragma once
#include "render/effect.h"
#include "render/program.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>

namespace fx {

class PassEffect : public Effect {
public:
    // name, a static text, labels the program in shader messages; the first
    // paramCount values of FrameInfo::params reach uP; body defines
    // "vec4 effect( vec2 uv )".
    PassEffect(const char* name, int32_t paramCount, std::string body)
        : name(name), paramCount(paramCount), body(std::move(body)) {}
    // GL objects go in deInitGL, on the GL thread.
    ~PassEffect() override { assert(triangle == 0 && "fx::PassEffect destroyed without deInitGL()"); }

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
    std::string body;
    Program program;
    uint32_t triangle = 0;
};

// Makes program current and sets every frame uniform it has; the first
// paramCount values of FrameInfo::params reach uP (at most 32 and no more than
// the frame has, the rest 0).
void setFrameUniforms(Program& program, const FrameInfo& f, int32_t paramCount);

}  // namespace fx
