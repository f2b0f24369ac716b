// The host's clock and ffgl-host's offline mode, through the built module:
// Flash follows the time the host sends, and an offline instance draws the
// same frames however its analysis worker is scheduled.
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include "ffgl/offline_render.h"
#include "host/picture_io.h"
#include "host/settle_tracker.h"

#include <cmath>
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

// Pixels of the black tone (at most 3 of 255 in every channel, under any
// stripe); the grey input's yellow is far brighter.
int blackTonePixels(const std::vector<uint8_t>& px, int w, int h) {
    int n = 0;
    for (size_t i = 0; i < size_t(w) * h * 4; i += 4) n += px[i] <= 4 && px[i + 1] <= 4 && px[i + 2] <= 8;
    return n;
}

// Sends the host's time in its own unit: `unit` seconds per unit.
void sendTime(fx::HostedInstance& p, double seconds, double unit) {
    const double raw = seconds / unit;
    teletextModule().call(FF_SET_TIME, &raw, p.handle());
}

constexpr int kW = 96, kH = 64;
constexpr double kSeconds = 1.0, kMilliseconds = 0.001;

void flashEverywhere(fx::HostedInstance& p) {
    std::string error;
    ASSERT_TRUE(p.instantiate(kW, kH, error)) << error;
    ASSERT_TRUE(p.setParameter(fx::test::HostPerson, 3.f));
    ASSERT_TRUE(p.setParameter(kFlash, 1.f));
    ASSERT_TRUE(p.setInput(kW, kH, solid(kW, kH, 128, 128, 128).data()));
}

bool drawsDark(fx::HostedInstance& p, double seconds, double unit) {
    sendTime(p, seconds, unit);
    EXPECT_TRUE(p.processFrame());
    return blackTonePixels(p.readOutput(), kW, kH) > 0;
}

// Flashing blocks are black in the second half of every second of the host's
// own time, whether it sends seconds or milliseconds, at any rate. Frames are
// drawn as fast as the machine goes: only the host's time can make them
// differ. The first frame has not seen the time move and runs at time 0.
TEST_F(HostTime, FlashFollowsTheHostsTimeInEitherUnit) {
    const double start = 57.9452;
    for (const double unit : {kSeconds, kMilliseconds})
        for (const double fps : {30.0, 60.0, 144.0}) {
            SCOPED_TRACE(testing::Message() << (unit == kSeconds ? "seconds" : "milliseconds") << " at " << fps);
            plugin = std::make_unique<fx::HostedInstance>(teletextModule());
            flashEverywhere(*plugin);
            int dark = 0, expected = 0;
            for (int n = 0; n < int(2 * fps); ++n) {
                const double t = start + n / fps;
                dark += drawsDark(*plugin, t, unit);
                expected += n > 0 && t - std::floor(t) > 0.5;
            }
            EXPECT_EQ(dark, expected);
        }
}

// Two layers, the second made 0.3 s later, given the same times draw the same
// frames from the second's second frame on; a frozen clock freezes both.
TEST_F(HostTime, LayersMadeAtDifferentTimesBlinkTogether) {
    for (const double unit : {kSeconds, kMilliseconds}) {
        SCOPED_TRACE(unit == kSeconds ? "seconds" : "milliseconds");
        plugin = std::make_unique<fx::HostedInstance>(teletextModule());
        fx::HostedInstance later(teletextModule());
        flashEverywhere(*plugin);
        double t = 12.0;
        for (int n = 0; n < 18; ++n) drawsDark(*plugin, t += 1.0 / 60, unit);  // 0.3 s
        flashEverywhere(later);
        drawsDark(later, t, unit);
        int differ = 0, darkFrames = 0;
        uint64_t last = 0;
        for (int n = 0; n < 50; ++n) {
            t += n < 45 ? 1.0 / 60 : 0.0;  // the last five frames: the host's clock frozen
            darkFrames += drawsDark(*plugin, t, unit);
            const uint64_t first = digest(plugin->readOutput());
            drawsDark(later, t, unit);
            differ += first != digest(later.readOutput());
            if (n > 45) {
                EXPECT_EQ(first, last) << "frozen clock, frame " << n;
            }
            last = first;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(darkFrames, 15);
        later.deinstantiate();
    }
}

// A clock that steps back by a millisecond every 20th frame (audio clocks,
// decoded timestamps) still blinks: those frames stand still.
TEST_F(HostTime, AWobblingClockStillFlashes) {
    flashEverywhere(*plugin);
    int dark = 0, expected = 0;
    double shown = 0.0;
    for (int n = 0; n < 240; ++n) {
        const double t = 3.0 + n / 60.0 - (n % 20 == 19 ? 0.001 : 0.0);
        dark += drawsDark(*plugin, t, kMilliseconds);
        shown = n % 20 == 19 ? shown : t;
        expected += n > 0 && shown - std::floor(shown) > 0.5;
    }
    EXPECT_EQ(dark, expected);
    EXPECT_GT(dark, 100);
}

// "Flash Sync": the beat is a quarter of the host's bar, the bar the whole of
// it; a host that sends no beat has one at 120 bpm from the look's clock.
TEST_F(HostTime, FlashFollowsTheBeatOrTheBar) {
    constexpr FFUInt32 kFlashSync = fx::test::HostFlashSync;
    struct Case {
        const char* what;
        float sync;
        bool sendBeat;
        double seconds;
        float barPhase;
        bool dark;
    } cases[] = {
        {"beat: the first half of the third beat", 1.f, true, 0.9, 0.55f, false},
        {"beat: its second half", 1.f, true, 0.1, 0.65f, true},
        {"bar: the first half", 2.f, true, 0.9, 0.45f, false},
        {"bar: the second half", 2.f, true, 0.1, 0.55f, true},
        {"no beat sent: 120 bpm, a beat every half second", 1.f, false, 2.3, 0.f, true},
        {"no beat sent: the first half of the beat", 1.f, false, 2.2, 0.f, false},
    };
    for (const Case& c : cases) {
        plugin = std::make_unique<fx::HostedInstance>(teletextModule());
        flashEverywhere(*plugin);
        ASSERT_TRUE(plugin->setParameter(kFlashSync, c.sync));
        // The host's time moves first, so the look's time is the host's.
        sendTime(*plugin, c.seconds - 0.01, kMilliseconds);
        ASSERT_TRUE(plugin->processFrame());
        if (c.sendBeat) plugin->setBeat(120.f, c.barPhase);
        EXPECT_EQ(drawsDark(*plugin, c.seconds, kMilliseconds), c.dark) << c.what;
    }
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
        EXPECT_TRUE(plugin->setParameter(fx::test::HostPerson, 1.f));  // "AI Person"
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
