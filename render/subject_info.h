// What the person analysis hands to the look. Frame uv, y up; the head radius
// is a fraction of the frame height.
#pragma once

namespace fx {

struct SubjectInfo {
    bool hasPerson = false;
    float box[4] = {0.3f, 0.1f, 0.7f, 0.9f};
    float head[2] = {0.5f, 0.8f};
    float headRadius = 0.06f;
    bool hasFace = false;
    float face[4] = {0.f, 0.f, 0.f, 0.f};
    bool inputHasAlpha = false;
    float personLuma[3] = {0.1f, 0.45f, 0.9f};
    float frameLuma[3] = {0.1f, 0.45f, 0.9f};
};

}  // namespace fx
