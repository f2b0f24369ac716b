#include <gtest/gtest.h>

#include <vector>

#include "analysis/face_detection.h"

namespace {

struct DetectorOutput {
    std::vector<float> regressors = std::vector<float>(fx::kFaceAnchorCount * 16, 0.f);
    std::vector<float> scores = std::vector<float>(fx::kFaceAnchorCount, -5.f);

    void setBox(int k, float dx, float dy, float bw, float bh) {
        float* r = &regressors[k * 16];
        r[0] = dx, r[1] = dy, r[2] = bw, r[3] = bh;
    }
};

TEST(FaceAnchors, TwoGridsInOrder) {
    const std::vector<fx::FaceAnchor> a = fx::makeFaceAnchors();
    ASSERT_EQ(a.size(), 896u);
    const struct {
        int k;
        float x, y;
    } cases[] = {{0, 0.5f / 16, 0.5f / 16},  {1, 0.5f / 16, 0.5f / 16},     {2, 1.5f / 16, 0.5f / 16},
                 {32, 0.5f / 16, 1.5f / 16}, {511, 15.5f / 16, 15.5f / 16}, {512, 0.5f / 8, 0.5f / 8},
                 {518, 1.5f / 8, 0.5f / 8},  {895, 7.5f / 8, 7.5f / 8}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(a[c.k].x, c.x) << c.k;
        EXPECT_FLOAT_EQ(a[c.k].y, c.y) << c.k;
    }
}

TEST(FaceDecode, NothingAboveHalfIsNoFace) {
    const std::vector<fx::FaceAnchor> anchors = fx::makeFaceAnchors();
    DetectorOutput out;
    out.scores[7] = 0.f;  // exactly 0.5
    EXPECT_FALSE(fx::decodeBestFace(out.regressors.data(), out.scores.data(), anchors).found);
}

TEST(FaceDecode, BestAnchorDecodedAndTiesKeepTheLowerIndex) {
    const std::vector<fx::FaceAnchor> anchors = fx::makeFaceAnchors();
    DetectorOutput out;
    out.scores[600] = 2.f;
    out.setBox(600, 12.8f, -6.4f, 32.f, 64.f);
    out.scores[700] = 2.f;
    out.setBox(700, 0.f, 0.f, 10.f, 10.f);
    out.scores[3] = 1.f;
    fx::CropFace f = fx::decodeBestFace(out.regressors.data(), out.scores.data(), anchors);
    ASSERT_TRUE(f.found);
    const float cx = 0.1f + anchors[600].x, cy = -0.05f + anchors[600].y;
    EXPECT_FLOAT_EQ(f.box[0], cx - 0.125f);
    EXPECT_FLOAT_EQ(f.box[1], cy - 0.25f);
    EXPECT_FLOAT_EQ(f.box[2], cx + 0.125f);
    EXPECT_FLOAT_EQ(f.box[3], cy + 0.25f);

    // Huge logits are clamped to +-100: 1000 and 100 tie at probability 1.
    out.scores[650] = 1000.f;
    out.scores[20] = 100.f;
    out.setBox(20, 0.f, 0.f, 16.f, 16.f);
    out.scores[10] = -1000.f;
    f = fx::decodeBestFace(out.regressors.data(), out.scores.data(), anchors);
    ASSERT_TRUE(f.found);
    EXPECT_FLOAT_EQ(f.box[0], anchors[20].x - 1.f / 16.f);
}

TEST(FaceDecode, PlacedIntoTheFrameWithYUp) {
    fx::CropFace f;
    f.found = true;
    f.box[0] = 0.25f, f.box[1] = 0.25f, f.box[2] = 0.75f, f.box[3] = 0.5f;
    fx::SubjectInfo info;
    fx::placeFace(f, {0.2f, 0.3f, 0.4f, 0.5f}, info);
    EXPECT_TRUE(info.hasFace);
    EXPECT_FLOAT_EQ(info.face[0], 0.3f);
    EXPECT_FLOAT_EQ(info.face[1], 0.55f);
    EXPECT_FLOAT_EQ(info.face[2], 0.5f);
    EXPECT_FLOAT_EQ(info.face[3], 0.675f);

    fx::placeFace(fx::CropFace{}, {0.2f, 0.3f, 0.4f, 0.5f}, info);
    EXPECT_FALSE(info.hasFace);
    EXPECT_EQ(info.face[2], 0.f);
}

TEST(FaceRoi, SquareInPixelsAndLimitedInSize) {
    struct Case {
        float headRadius, aspect, w, h;
    } cases[] = {{0.01f, 16.f / 9.f, 0.03375f, 0.06f},  // raised to 0.06
                 {0.3f, 0.05f, 10.f, 1.f},              // cut to 1, aspect floored at 0.1
                 {0.1f, 1.f, 0.42f, 0.42f}};
    for (const Case& c : cases) {
        fx::SubjectInfo info;
        info.hasPerson = true;
        info.head[0] = 0.5f, info.head[1] = 0.7f;
        info.headRadius = c.headRadius;
        float roi[4];
        fx::nextFaceRoi(info, c.aspect, roi);
        EXPECT_FLOAT_EQ(roi[2], c.w);
        EXPECT_FLOAT_EQ(roi[3], c.h);
        EXPECT_FLOAT_EQ(roi[0], 0.5f - c.w / 2);
        EXPECT_FLOAT_EQ(roi[1], 0.7f - c.h / 2);
    }
}

TEST(FaceRoi, CentredOnAFoundFace) {
    fx::SubjectInfo info;
    info.hasPerson = info.hasFace = true;
    info.face[0] = 0.4f, info.face[1] = 0.6f, info.face[2] = 0.5f, info.face[3] = 0.8f;
    float roi[4];
    fx::nextFaceRoi(info, 2.f, roi);
    EXPECT_FLOAT_EQ(roi[3], 0.42f);  // 4.2 * half the face height
    EXPECT_FLOAT_EQ(roi[2], 0.21f);
    EXPECT_FLOAT_EQ(roi[0], 0.45f - 0.105f);
    EXPECT_FLOAT_EQ(roi[1], 0.7f - 0.21f);
}

}  // namespace
