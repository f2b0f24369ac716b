// The host's clock and ffgl-host's offline mode, through the built module:
// Flash follows the time the host sends, and an offline instance draws the
// same frames however its analysis worker is scheduled.
#include "tests/plugin_gl/module_fixture.h"

#include "ffgl/offline_render.h"
#include "host/picture_io.h"
#include "host/settle_tracker.h"

#include <memory>

namespace {

using namespace fx::test;

constexpr FFUInt32 kFlash = 5;

struct HostTime : ModuleInstanceTest {
    std::vector<uint8_t> frameAt(double seconds) {
        plugin->setTime(seconds);
        EXPECT_TRUE(plugin->processFrame());
        return plugin->readOutput();
    }
};

uint64_t digest(const std::vector<uint8_t>& px) { return fx::pixelDigest(px.data(), px.size()); }

int blackTonePixels(const std::vector<uint8_t>& px, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += pixelIs(px, w, h, x, y, kBlackTone) ? 1 : 0;
    return n;
}

// Flashing blocks are black in the second half of every second of the look's
// clock. Frames are drawn as fast as the machine goes: only the host's time
// can make them differ.
TEST_F(HostTime, FlashFollowsTheHostClock) {
    const int w = 96, h = 64;
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    ASSERT_TRUE(plugin->setParameter(fx::PluginPerson, 3.f));
    ASSERT_TRUE(plugin->setParameter(kFlash, 1.f));
    ASSERT_TRUE(plugin->setInput(w, h, solid(w, h, 128, 128, 128).data()));

    const std::vector<uint8_t> lit = frameAt(7.0);  // the look's time 0
    EXPECT_EQ(blackTonePixels(lit, w, h), 0);
    const std::vector<uint8_t> dark = frameAt(7.75);
    const int flashing = blackTonePixels(dark, w, h);
    EXPECT_GT(flashing, 0);
    EXPECT_LT(flashing, w * h / 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(digest(frameAt(7.75)), digest(dark)) << "paused host, frame " << i;
    EXPECT_EQ(digest(frameAt(8.0)), digest(lit)) << "a second in: lit again";
    EXPECT_EQ(digest(frameAt(8.5)), digest(lit)) << "half a second in: still lit";
    // A jump back restarts the clock at 0 (without the restart, 5.6 - 7.0 would be dark).
    EXPECT_EQ(digest(frameAt(5.6)), digest(lit)) << "jump back";
    EXPECT_EQ(digest(frameAt(6.35)), digest(dark)) << "0.75 s after the jump";
}

// Only the key turns the mode on: no host sends the code, and a stray call
// with another record is refused like any unknown code.
TEST_F(HostTime, OfflineModeNeedsItsKey) {
    std::string error;
    ASSERT_TRUE(plugin->instantiate(8, 8, error)) << error;
    const fx::FfglModule& module = teletextModule();
    const OfflineRenderRecord wrong = {kOfflineRenderKey ^ 1};
    EXPECT_EQ(module.call(kOfflineRenderCode, &wrong, plugin->handle()).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(kOfflineRenderCode, nullptr, plugin->handle()).UIntValue, FF_FAIL);
    const OfflineRenderRecord right = {kOfflineRenderKey};
    EXPECT_EQ(module.call(kOfflineRenderCode, &right, nullptr).UIntValue, FF_FAIL) << "no instance";
    EXPECT_TRUE(plugin->enableOfflineRender());
}

// Two offline instances over the same frames and times draw the same pictures,
// the first already with its own mask, whatever the worker's timing.
TEST_F(HostTime, OfflineFramesDoNotDependOnTheWorkersTiming) {
    int w = 0, h = 0;
    std::vector<uint8_t> astronaut;
    ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, astronaut));
    w /= 4, h /= 4;  // the plugin draws at the viewport's size; the input stays whole
    auto render = [&](bool offline) {
        std::vector<uint64_t> digests;
        std::string error;
        EXPECT_TRUE(plugin->instantiate(w, h, error)) << error;
        if (offline) {
            EXPECT_TRUE(plugin->enableOfflineRender());
        }
        EXPECT_TRUE(plugin->setParameter(fx::PluginPerson, 1.f));  // "AI Person"
        EXPECT_TRUE(plugin->setInput(w * 4, h * 4, astronaut.data()));
        for (int frame = 0; frame < 12; ++frame) {
            digests.push_back(digest(frameAt(frame / 60.0)));
        }
        plugin->deinstantiate();
        return digests;
    };
    const std::vector<uint64_t> first = render(true), second = render(true), live = render(false);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "frame " << i << " differs between two offline renders";
    // Live, the first frame has no result yet; offline it waits for its own.
    EXPECT_NE(first[0], live[0]) << "the first offline frame has no mask";
}

}  // namespace
