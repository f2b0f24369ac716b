// What the look hands the person analysis each frame.
#pragma once
#include <cstdint>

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

}  // namespace fx
