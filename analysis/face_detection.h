// Face-detector output decoding and where the next face crop is taken.
#pragma once
#include <vector>

#include "render/subject_info.h"

namespace fx {

constexpr int kFaceCropSize = 128;
constexpr int kFaceAnchorCount = 896;

struct FaceAnchor {
    float x, y;  // crop units, y down
};

// 512 anchors on a 16x16 grid (two per cell), then 384 on an 8x8 grid (six per cell).
std::vector<FaceAnchor> makeFaceAnchors();

struct CropFace {
    bool found = false;
    float box[4] = {0.f, 0.f, 0.f, 0.f};  // x0, y0, x1, y1 in crop units, y down
};

// The single most probable anchor above 0.5; regressors: 896 x 16, scores: 896 logits.
CropFace decodeBestFace(const float* regressors, const float* scores, const std::vector<FaceAnchor>& anchors);

// Sets hasFace and face (frame uv, y up) from a crop taken over roi (x, y, w, h).
void placeFace(const CropFace& found, const float (&roi)[4], SubjectInfo& info);

// Region (x, y, w, h in frame uv) of the next crop around the face, or the head
// without one: square in frame pixels, 0.06 to 1 of the frame height.
void nextFaceRoi(const SubjectInfo& info, float frameAspect, float (&roi)[4]);

}  // namespace fx
