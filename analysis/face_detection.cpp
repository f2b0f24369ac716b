#include "analysis/face_detection.h"

#include <algorithm>

#include "nn/portable_exp.h"

namespace fx {

std::vector<FaceAnchor> makeFaceAnchors() {
    std::vector<FaceAnchor> anchors;
    anchors.reserve(kFaceAnchorCount);
    const struct { int grid, perCell; } layers[2] = {{16, 2}, {8, 6}};
    for (const auto& layer : layers) {
        for (int j = 0; j < layer.grid; ++j) {
            for (int i = 0; i < layer.grid; ++i) {
                const FaceAnchor a{(i + 0.5f) / layer.grid, (j + 0.5f) / layer.grid};
                anchors.insert(anchors.end(), layer.perCell, a);
            }
        }
    }
    return anchors;
}

CropFace decodeBestFace(const float* regressors, const float* scores, const std::vector<FaceAnchor>& anchors) {
    CropFace result;
    float best = 0.5f;
    const float size = static_cast<float>(kFaceCropSize);
    for (size_t k = 0; k < anchors.size(); ++k) {
        const float s = std::clamp(scores[k], -100.f, 100.f);
        const float p = 1.f / (1.f + portableExp(-s));
        if (!(p > best)) continue;
        best = p;
        const float* reg = regressors + k * 16;
        const float cx = reg[0] / size + anchors[k].x;
        const float cy = reg[1] / size + anchors[k].y;
        const float hw = (reg[2] / size) / 2.f;
        const float hh = (reg[3] / size) / 2.f;
        result.found = true;
        result.box[0] = cx - hw;
        result.box[1] = cy - hh;
        result.box[2] = cx + hw;
        result.box[3] = cy + hh;
    }
    return result;
}

void placeFace(const CropFace& found, const float (&roi)[4], SubjectInfo& info) {
    info.hasFace = found.found;
    if (!found.found) {
        std::fill(info.face, info.face + 4, 0.f);
        return;
    }
    const float rx = roi[0], ry = roi[1], rw = roi[2], rh = roi[3];
    info.face[0] = rx + found.box[0] * rw;
    info.face[1] = ry + (1.f - found.box[3]) * rh;
    info.face[2] = rx + found.box[2] * rw;
    info.face[3] = ry + (1.f - found.box[1]) * rh;
}

void nextFaceRoi(const SubjectInfo& info, float frameAspect, float (&roi)[4]) {
    float cx, cy, radius;
    if (info.hasFace) {
        cx = (info.face[0] + info.face[2]) / 2.f;
        cy = (info.face[1] + info.face[3]) / 2.f;
        radius = (info.face[3] - info.face[1]) / 2.f;
    } else {
        cx = info.head[0];
        cy = info.head[1];
        radius = info.headRadius;
    }
    float size = 4.2f * radius;
    if (size <= 0.06f) {
        size = 0.06f;
    } else if (size >= 1.f) {
        size = 1.f;
    }
    const float aspect = frameAspect > 0.1f ? frameAspect : 0.1f;
    const float w = size / aspect;
    roi[0] = cx - w / 2.f;
    roi[1] = cy - size / 2.f;
    roi[2] = w;
    roi[3] = size;
}

}  // namespace fx
