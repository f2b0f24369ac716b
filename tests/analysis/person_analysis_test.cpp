#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/person_analysis.h"
#include "analysis/picture_squeeze.h"
#include "host/picture_io.h"

namespace {

TEST(PictureSqueeze, UnpremultipliesAndPutsTheBottomRowFirst) {
    // 4 x 8, top row first: top half red at alpha 128, bottom half fully transparent.
    // Each output pixel's samples stay inside its own half.
    std::vector<uint8_t> rgba(4 * 8 * 4, 0);
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4 + 0] = 200;
        rgba[i * 4 + 3] = 128;
    }
    const std::vector<uint8_t> out = fx::squeezePicture(rgba.data(), 4, 8, 1, 2);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 200, 0, 0, 128};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

struct Astronaut {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Astronaut() { fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, rgba); }
};

fx::WorkerFrame squeezedFrame(const Astronaut& a, int height) {
    fx::WorkerFrame frame;
    frame.pixels = fx::squeezePicture(a.rgba.data(), a.w, a.h, 256, height);
    frame.width = 256;
    frame.height = height;
    return frame;
}

TEST(PersonAnalysis, FindsTheAstronaut) {
    const Astronaut a;
    ASSERT_EQ(a.w, 512);
    fx::PersonAnalysis analysis;
    for (int height : {256, 144}) {
        fx::WorkerResult r;
        analysis.analyse(squeezedFrame(a, height), r);
        const fx::SubjectInfo& s = r.info;
        EXPECT_TRUE(s.hasPerson) << height;
        EXPECT_FALSE(s.inputHasAlpha);
        EXPECT_FALSE(s.hasFace);
        EXPECT_EQ(r.maskBytes.size(), size_t(256) * height);
        // The head lies inside the person box, in its upper half.
        EXPECT_GT(s.head[0], s.box[0]);
        EXPECT_LT(s.head[0], s.box[2]);
        EXPECT_GT(s.head[1], 0.5f * (s.box[1] + s.box[3]));
        EXPECT_LE(s.head[1], s.box[3]);
        EXPECT_GT(s.headRadius, 0.02f);
        EXPECT_LT(s.headRadius, 0.3f);
        EXPECT_LE(s.personLuma[0], s.personLuma[2]);
    }
}

TEST(PersonAnalysis, RejectsFramesItHasNoNetworkFor) {
    fx::PersonAnalysis analysis;
    fx::WorkerResult r;
    fx::WorkerFrame frame;
    frame.width = 128;
    frame.height = 128;
    frame.pixels.assign(128 * 128 * 4, 0);
    EXPECT_THROW(analysis.analyse(frame, r), std::invalid_argument);
    frame.width = 256;
    frame.height = 144;
    frame.pixels.assign(256 * 144 * 4, 0);
    frame.hasFaceCrop = true;  // but no crop bytes follow
    EXPECT_THROW(analysis.analyse(frame, r), std::invalid_argument);
}

}  // namespace
