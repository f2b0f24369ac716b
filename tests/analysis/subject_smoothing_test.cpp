#include <gtest/gtest.h>

#include <cmath>

#include "analysis/subject_smoothing.h"

namespace {

fx::SubjectInfo resultWithBox(float x0) {
    fx::SubjectInfo r;
    r.hasPerson = true;
    r.box[0] = x0;
    r.head[0] = x0;
    r.headRadius = 0.1f;
    r.frameLuma[0] = 0.5f;
    r.personLuma[2] = 0.5f;
    return r;
}

TEST(SubjectSmoothing, FirstResultReplacesEveryField) {
    fx::SubjectInfo current, target;
    bool have = false;
    fx::SubjectInfo r = resultWithBox(0.05f);
    r.hasFace = true;
    r.face[2] = 0.4f;
    r.inputHasAlpha = true;
    fx::takeSubjectResult(r, current, target, have);
    EXPECT_TRUE(have);
    EXPECT_EQ(current.box[0], 0.05f);
    EXPECT_EQ(current.face[2], 0.4f);
    EXPECT_EQ(current.frameLuma[0], 0.5f);
    EXPECT_TRUE(current.hasFace && current.inputHasAlpha && current.hasPerson);
    fx::smoothSubject(current, target, 1.0 / 60);
    EXPECT_EQ(current.box[0], 0.05f);  // already there
}

TEST(SubjectSmoothing, LaterResultsAreApproachedAtRates14And3) {
    fx::SubjectInfo current, target;
    bool have = false;
    fx::takeSubjectResult(resultWithBox(0.f), current, target, have);
    fx::SubjectInfo r = resultWithBox(1.f);
    r.hasPerson = false;
    r.inputHasAlpha = true;
    r.frameLuma[0] = 1.5f;
    fx::takeSubjectResult(r, current, target, have);
    EXPECT_FALSE(current.hasPerson);
    EXPECT_TRUE(current.inputHasAlpha);
    EXPECT_EQ(current.box[0], 0.f);

    const double dt = 1.0 / 60;
    fx::smoothSubject(current, target, dt);
    const double k = 1 - std::exp(-14 * dt), k3 = 1 - std::exp(-3 * dt);
    EXPECT_NEAR(k, 0.208, 1e-3);
    EXPECT_NEAR(current.box[0], k, 1e-6);
    EXPECT_NEAR(current.head[0], k, 1e-6);
    EXPECT_NEAR(current.frameLuma[0], 0.5 + k3, 1e-6);

    const fx::SubjectInfo before = current;
    fx::smoothSubject(current, target, 0.0);
    fx::smoothSubject(current, target, -1.0);
    EXPECT_EQ(current.box[0], before.box[0]);
    EXPECT_EQ(current.frameLuma[0], before.frameLuma[0]);
}

TEST(SubjectSmoothing, FirstFaceBoxSnapsWholeLaterOnesGlideAndAMissingFaceFreezes) {
    fx::SubjectInfo current, target;
    bool have = false;
    fx::takeSubjectResult(resultWithBox(0.2f), current, target, have);

    fx::SubjectInfo withFace = resultWithBox(0.2f);
    withFace.hasFace = true;
    const float face[4] = {0.4f, 0.6f, 0.5f, 0.8f};
    for (int i = 0; i < 4; ++i) withFace.face[i] = face[i];
    fx::takeSubjectResult(withFace, current, target, have);
    fx::smoothSubject(current, target, 1.0 / 60);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(current.face[i], face[i]) << i;

    fx::SubjectInfo noFace = resultWithBox(0.2f);
    fx::takeSubjectResult(noFace, current, target, have);
    fx::smoothSubject(current, target, 1.0);
    EXPECT_FALSE(current.hasFace);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(current.face[i], face[i]) << i;

    fx::SubjectInfo moved = withFace;
    moved.face[0] = 0.6f;
    fx::takeSubjectResult(moved, current, target, have);
    fx::smoothSubject(current, target, 1.0 / 60);
    EXPECT_NEAR(current.face[0], 0.4 + 0.2 * (1 - std::exp(-14.0 / 60)), 1e-6);
}

}  // namespace
