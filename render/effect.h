// What the plugin hands its look each frame, and the interface it drives the look through.
#pragma once
#include <cstdint>

namespace fx {

struct SubjectInfo;

// Where a look reads the person mask, when only at a few points: texel (i, j)
// of a width x height mask holds what a linear read of the whole-frame mask
// gives at frame uv origin + (i + 0.5, j + 0.5) * step.
struct MaskGrid {
    int32_t width = 0;  // 0: the mask covers the whole frame
    int32_t height = 0;
    float origin[2] = {0.f, 0.f};
    float step[2] = {0.f, 0.f};
};

struct FrameInfo {
    int32_t width = 0;  // host viewport, pixels
    int32_t height = 0;
    double time = 0.0;       // plugin clock, seconds
    double deltaTime = 0.0;  // 0 .. 0.25 s
    int64_t frame = 0;
    float bpm = 120.f;
    float barPhase = 0.f;
    uint32_t inputTexture = 0;    // premultiplied RGBA
    float uvMax[2] = {1.f, 1.f};  // used part of the input texture
    uint32_t maskTexture = 0;     // person mask in red, covering the frame...
    bool maskOnGrid = false;      // ...or at the points the look's maskGrid names
    bool personActive = false;
    const SubjectInfo* subject = nullptr;  // always set by the plugin
    uint32_t hostFbo = 0;
    const float* params = nullptr;  // host order: the look's first rows, the plugin's, the look's later
    int32_t paramCount = 0;         // values at params
    float mix = 1.f;
    const float* lookValues = nullptr;  // the look's own order: its first rows, then those it added later
    int32_t lookValueCount = 0;
};

class Effect {
public:
    virtual ~Effect() = default;
    virtual bool initGL() = 0;
    virtual void deInitGL() = 0;
    virtual void render(const FrameInfo& f) = 0;
    virtual bool wantsSubject(const float* params) = 0;
    // First look frame after one or more bypassed frames.
    virtual void resume() = 0;
    // A look that reads the person mask only at some points names them, so
    // the mask is refined there alone; an empty grid asks for the whole frame.
    virtual MaskGrid maskGrid(const FrameInfo&) { return {}; }
};

}  // namespace fx
