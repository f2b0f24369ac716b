// The person analysis from frame to look: the plugin's frame loop, the worker
// with the real networks and the look, on the sample picture.
#include "analysis/network_input.h"
#include "analysis/picture_squeeze.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "looks/teletext.h"
#include "nn/model.h"
#include "nn/net.h"
#include "tests/e2e/person_frame_driver.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using fx::e2e::PersonFrameDriver;

// Hang guard only: the worker analyses a frame in milliseconds.
constexpr int kMaxFrames = 20000;

struct PersonEndToEnd : ::testing::Test {
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", sampleWidth, sampleHeight, sample));
    }

    // The sample stretched to width x height through the plugin: one second at
    // 60 frames per second, then on until a result is in.
    void analyse(int w, int h) {
        width = w;
        height = h;
        picture = fx::stretchPicture(sample, sampleWidth, sampleHeight, w, h);
        driver.reset();  // one driver at a time
        driver = std::make_unique<PersonFrameDriver>();
        std::string error;
        ASSERT_TRUE(driver->start(picture, width, height, error)) << error;
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(driver->frame()) << "frame " << i;
        ASSERT_TRUE(driver->framesUntilPerson(kMaxFrames)) << "no analysis result arrived";
        ASSERT_TRUE(driver->frame());
        mask = driver->maskPerPixel();
        maskWidth = w;
        maskHeight = h;
        ASSERT_EQ(mask.size(), size_t(w) * h);
    }

    // The segmentation network's own mask of the squeezed picture, top row first.
    std::vector<float> networkMask(int netHeight) const {
        const std::vector<uint8_t> squeezed = fx::squeezePicture(picture.data(), width, height, 256, netHeight);
        fx::Net net;
        EXPECT_TRUE(net.load(netHeight == 144 ? fx::kSegmentationLandscapeModel : fx::kSegmentationModel));
        fx::fillNetworkInput(squeezed.data(), 256, netHeight, 1.f / 255.f, 0.f, net.input());
        net.run();
        return std::vector<float>(net.output(), net.output() + 256 * netHeight);
    }

    // Pixels whose whole neighbourhood of `radius` has mask bytes matching `test`.
    template <class Test>
    std::vector<bool> steadyArea(int radius, Test test) const {
        std::vector<bool> area(mask.size());
        for (int y = radius; y < maskHeight - radius; ++y)
            for (int x = radius; x < maskWidth - radius; ++x) {
                bool all = true;
                for (int dy = -radius; dy <= radius && all; ++dy)
                    for (int dx = -radius; dx <= radius && all; ++dx)
                        all = test(mask[size_t(y + dy) * maskWidth + x + dx]);
                area[size_t(y) * maskWidth + x] = all;
            }
        return area;
    }

    std::vector<uint8_t> sample;
    int sampleWidth = 0, sampleHeight = 0;
    std::unique_ptr<PersonFrameDriver> driver;
    int width = 0, height = 0;
    std::vector<uint8_t> picture;
    std::vector<uint8_t> mask;
    int maskWidth = 0, maskHeight = 0;
};

TEST_F(PersonEndToEnd, RefinedMaskCoversThePersonTheNetworkFinds) {
    const struct {
        int width, height, netHeight;
    } cases[] = {{512, 512, 256}, {1280, 720, 144}};  // the square network, then the landscape one
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        analyse(c.width, c.height);
        // The look reads the mask at its cells' centres: the mask is refined there alone.
        EXPECT_TRUE(driver->subject().refinedMaskOnGrid());
        const std::vector<float> net = networkMask(c.netHeight);
        size_t both = 0, either = 0, person = 0;
        for (int y = 0; y < maskHeight; ++y)
            for (int x = 0; x < maskWidth; ++x) {
                const bool ours = mask[size_t(y) * maskWidth + x] >= 128;
                const bool theirs = net[size_t(y * c.netHeight / maskHeight) * 256 + x * 256 / maskWidth] >= 0.5f;
                both += ours && theirs;
                either += ours || theirs;
                person += theirs;
            }
        // The sample's person fills a good part of the frame; an empty or full mask fails here.
        ASSERT_GT(person, mask.size() / 5);
        ASSERT_LT(person, mask.size() * 4 / 5);
        const double iou = double(both) / double(either);
        EXPECT_GE(iou, 0.9) << both << " of " << either;
        std::printf("%dx%d: intersection over union %.4f\n", c.width, c.height, iou);

        const fx::SubjectInfo& info = driver->subject().info();
        EXPECT_TRUE(info.hasPerson);
        EXPECT_FALSE(info.inputHasAlpha);
    }
}

TEST_F(PersonEndToEnd, PersonBiasRecoloursThePersonAndOnlyLowersTheRoomsBrightCut) {
    analyse(sampleWidth, sampleHeight);
    const std::vector<uint8_t> biased = driver->output();
    ASSERT_TRUE(driver->setParameter(fx::TeletextPersonBias, 0.f));
    ASSERT_TRUE(driver->frame());
    const std::vector<uint8_t> plain = driver->output();

    // Away from the mask's edge by more than a cell, so each cell centre lies on the same side.
    const std::vector<bool> person = steadyArea(6, [](uint8_t m) { return m == 255; });
    const std::vector<bool> room = steadyArea(6, [](uint8_t m) { return m == 0; });
    enum Colour { Black, Yellow, Cyan, Other };
    auto colourAt = [](const std::vector<uint8_t>& px, size_t i) {
        const int r = px[i * 4], b = px[i * 4 + 2];
        if (std::max(r, b) < 40 && px[i * 4 + 1] < 40) return Black;
        if (r > 150 && b < 40) return Yellow;
        if (b > 150 && r < 60) return Cyan;
        return Other;
    };
    size_t personPixels = 0, personChanged = 0, personLifted = 0, roomPixels = 0, roomChanged = 0, roomYellowToCyan = 0;
    for (size_t i = 0; i < person.size(); ++i) {
        const Colour was = colourAt(plain, i), now = colourAt(biased, i);
        ASSERT_NE(was, Other) << "pixel " << i;
        ASSERT_NE(now, Other) << "pixel " << i;
        if (person[i]) {
            ++personPixels;
            personChanged += was != now;
            personLifted += was == Black && now == Yellow;
        } else if (room[i]) {
            ++roomPixels;
            roomChanged += was != now;
            roomYellowToCyan += was == Yellow && now == Cyan;
        }
    }
    std::printf("person: %zu of %zu pixels changed, %zu lifted from black; room: %zu of %zu changed\n", personChanged,
                personPixels, personLifted, roomChanged, roomPixels);
    ASSERT_GT(personPixels, 10000u);
    ASSERT_GT(roomPixels, 10000u);
    // The person's own luma range lifts its dark parts over the dark cut...
    EXPECT_GT(personLifted, personPixels / 20);
    // ...and the person changes at least twice as often as the room.
    EXPECT_GT(personChanged * roomPixels, 2 * roomChanged * personPixels);
    // In the room only the bright cut moves, and only down: middle colour to bright, never back.
    EXPECT_EQ(roomChanged, roomYellowToCyan);
}

}  // namespace
