// What the look hands the person analysis each frame.
#pragma once
#include <cstdint>

#include "render/effect.h"

namespace fx {

struct SubjectFrame {
    uint32_t inputTexture = 0;
    float uvMax[2] = {1.f, 1.f};  // the used part of the input texture
    int32_t width = 0;
    int32_t height = 0;
    int32_t personMode = 0;  // a PersonMode
    float edgeSoft = 0.f;
    bool wantFace = false;
    // Seconds on the clock that paces captures (the wall, or the host's time
    // when locked to frames).
    double time = 0.0;
    double deltaTime = 0.0;  // the clamped frame interval of the look's clock
    uint32_t hostFbo = 0;
};

// A look frame's input, viewport and host target, with the person rows'
// values and the capture clock's reading (seconds, and the frame interval).
inline SubjectFrame subjectFrameOf(const FrameInfo& f, int32_t personMode, float edgeSoft, bool wantFace, double time,
                                   double deltaTime) {
    SubjectFrame s;
    s.inputTexture = f.inputTexture;
    s.uvMax[0] = f.uvMax[0];
    s.uvMax[1] = f.uvMax[1];
    s.width = f.width;
    s.height = f.height;
    s.personMode = personMode;
    s.edgeSoft = edgeSoft;
    s.wantFace = wantFace;
    s.time = time;
    s.deltaTime = deltaTime;
    s.hostFbo = f.hostFbo;
    return s;
}

}  // namespace fx
