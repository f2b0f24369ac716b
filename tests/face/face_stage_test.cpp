// The face stage end to end: the plugin with the face stage on, its worker
// with the real networks, on the sample portrait. The crop must show the
// region it names the right way up, and the face found in it must be where
// an independent runtime finds it in the same crop, and on the picture's face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/picture_squeeze.h"
#include "host/picture_io.h"
#include "tests/face/face_crop_recorder.h"
#include "tests/reference/reference_data.h"
#include "tests/render/gl_test_context.h"

namespace {

using fx::test::AnalysedFrame;

constexpr int kCrop = 128;
constexpr int kAnchors = 896;
// Hang guard only: the worker analyses a frame in milliseconds.
constexpr int kMaxFrames = 20000;

// Anchor k of the face network in crop units, y down: two per cell of a 16 x 16
// grid, then six per cell of an 8 x 8 grid.
void anchor(int k, float& x, float& y) {
    const int grid = k < 512 ? 16 : 8;
    const int cell = k < 512 ? k / 2 : (k - 512) / 6;
    x = (cell % grid + 0.5f) / grid;
    y = (cell / grid + 0.5f) / grid;
}

// The most probable anchor's box (x0, y0, x1, y1) in frame uv, y up, for a
// crop taken over roi; false when no probability is above 0.5. Probabilities
// in float from logits clamped to +-100, the lowest index winning ties.
bool bestFace(const float* regressors, const float* scores, const float (&roi)[4], float (&box)[4]) {
    float best = 0.5f;
    int at = -1;
    for (int k = 0; k < kAnchors; ++k) {
        const float p = 1.f / (1.f + std::exp(-std::clamp(scores[k], -100.f, 100.f)));
        if (p > best) best = p, at = k;
    }
    if (at < 0) return false;
    float ax, ay;
    anchor(at, ax, ay);
    const float* r = regressors + size_t(at) * 16;
    const float cx = r[0] / kCrop + ax, cy = r[1] / kCrop + ay, hw = r[2] / kCrop / 2, hh = r[3] / kCrop / 2;
    box[0] = roi[0] + (cx - hw) * roi[2];
    box[1] = roi[1] + (1.f - (cy + hh)) * roi[3];
    box[2] = roi[0] + (cx + hw) * roi[2];
    box[3] = roi[1] + (1.f - (cy - hh)) * roi[3];
    return true;
}

TEST(FaceStage, NoCropWithoutAPerson) {
    ASSERT_GL_CONTEXT();
    fx::test::AnalysisRecorder recorder;
    {
        fx::e2e::PersonFrameDriver driver(recorder.factory());
        const int w = 320, h = 240;
        std::string error;
        ASSERT_TRUE(driver.start(std::vector<uint8_t>(size_t(w) * h * 4, 200), w, h, error)) << error;
        ASSERT_TRUE(driver.framesUntil(kMaxFrames, [&] { return recorder.analysed() >= 4; }));
        EXPECT_FALSE(driver.subject().info().hasFace);
    }
    for (const AnalysedFrame& f : recorder.frames()) {
        EXPECT_FALSE(f.published.hasPerson);
        EXPECT_FALSE(f.hasFaceCrop);
    }
}

TEST(FaceStage, FindsTheFaceInACropOfTheRegionItNames) {
    ASSERT_GL_CONTEXT();
    int w = 0, h = 0;
    std::vector<uint8_t> astronaut;  // straight RGBA, top row first
    ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, astronaut));
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, 512);
    fx::test::AnalysisRecorder recorder;
    fx::SubjectInfo looked;  // what the look was handed with its first face
    {
        fx::e2e::PersonFrameDriver driver(recorder.factory());
        std::string error;
        ASSERT_TRUE(driver.start(astronaut, w, h, error)) << error;
        ASSERT_TRUE(driver.framesUntil(kMaxFrames, [&] {
            return driver.subject().info().hasFace || recorder.analysedWithCrop() >= 3 || recorder.analysed() >= 20;
        }));
        looked = driver.subject().info();
        ASSERT_TRUE(looked.hasFace) << recorder.analysed() << " frames analysed, " << recorder.analysedWithCrop()
                                    << " with a crop, and no face reached the look";
    }
    const std::vector<AnalysedFrame> frames = recorder.frames();

    // Crops start only after a result with a person was taken.
    const int first = fx::test::firstCropFrame(frames);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.begin() + first,
                            [](const AnalysedFrame& f) { return f.published.hasPerson; }));
    const AnalysedFrame& crop = frames[size_t(first)];
    const float(&roi)[4] = crop.faceRoi;
    ASSERT_TRUE(crop.published.hasFace) << "the first crop around the head shows the face";
    const float* face = crop.published.face;

    // The crop, bottom row first, is the picture's region roi (y up) drawn on the CPU.
    const std::vector<uint8_t> cpu = fx::squeezeRegion(astronaut.data(), w, h, roi, kCrop, kCrop);
    ASSERT_EQ(crop.crop.size(), cpu.size());
    int worst = 0;
    for (size_t i = 0; i < cpu.size(); ++i) worst = std::max(worst, std::abs(int(crop.crop[i]) - int(cpu[i])));
    EXPECT_LE(worst, 2);  // the GPU filters at a lower precision than the CPU

    // The look got the face the worker published; a first face is taken whole.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const AnalysedFrame& f) {
        return f.published.hasFace && std::equal(f.published.face, f.published.face + 4, looked.face);
    }));

    // Inside the person and on the sample's face, which spans about pixels
    // 180..270 across and 65..185 down from the top.
    const float cx = (face[0] + face[2]) / 2, cy = (face[1] + face[3]) / 2, height = face[3] - face[1];
    EXPECT_GE(face[0], crop.published.box[0]);
    EXPECT_LE(face[2], crop.published.box[2]);
    EXPECT_GE(face[1], crop.published.box[1]);
    EXPECT_LE(face[3], crop.published.box[3]);
    EXPECT_GT(cx, 180 / 512.f);
    EXPECT_LT(cx, 270 / 512.f);
    EXPECT_GT(cy, 1 - 185 / 512.f);
    EXPECT_LT(cy, 1 - 65 / 512.f);
    EXPECT_GT(height, 0.1f);
    EXPECT_LT(height, 0.35f);

    // The same crop in the reference runtime.
    const std::vector<float> input = fx::test::readReferenceFloats("face_crop.in.f32", size_t(kCrop) * kCrop * 3);
    const std::vector<float> regressors = fx::test::readReferenceFloats("face_crop.regressors.f32", kAnchors * 16);
    const std::vector<float> scores = fx::test::readReferenceFloats("face_crop.classificators.f32", kAnchors);
    if (input.empty() || regressors.empty() || scores.empty()) SKIP_OR_FAIL_MISSING("face_crop");
    ASSERT_TRUE(input == fx::test::faceNetworkInput(crop.crop))
        << "the reference crop is not the one analysed here; run tests/reference/run.sh again";
    float theirs[4];
    ASSERT_TRUE(bestFace(regressors.data(), scores.data(), roi, theirs)) << "the reference finds no face";
    // The two runtimes' regressors differ by about 1e-5 of their size, a few
    // thousandths of a crop pixel; a thousandth of the crop is a hundred times
    // that, and still an eighth of a pixel, far below any misplaced crop or box.
    float largest = 0.f;
    for (int i = 0; i < 4; ++i) {
        const float crops = std::fabs(face[i] - theirs[i]) / roi[2 + i % 2];
        largest = std::max(largest, crops);
        EXPECT_LE(crops, 1e-3f) << "edge " << i << ": ours " << face[i] << ", reference " << theirs[i];
    }
    std::printf("face box: largest difference from the reference %.2g of the crop\n", double(largest));
}

}  // namespace
