// FxPlugin's frame loop linked in directly, with a test clock and a look that
// records what it is handed.
#include "looks/teletext.h"
#include "plugin/beat_info.h"
#include "plugin/fx_plugin.h"
#include "render/fbo.h"
#include "render/gl_state.h"
#include "render/log.h"
#include "render/pass_effect.h"
#include "render/texture.h"
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <thread>

// Declared here so that a test can enter through the function a host calls, where exceptions have
// to stop.
extern "C" FFMixed plugMain(FFUInt32 code, FFMixed input, void* instance);

// Gives the tests access to the plugin's own clock, look, subject and mask, which they replace or
// compare with what a look is handed.
struct FxPluginTestAccess {
    static void useClock(FxPlugin& p, double (*clock)()) { p.readClock = clock; }
    // The plugin takes ownership, so look must come from new and must not be deleted by the test.
    // It goes in before init(), which then runs its initGL; the look it replaces is dropped
    // without deInitGL.
    static void useLook(FxPlugin& p, fx::Effect* look) { p.effect.reset(look); }
    // For a plugin that is already initialised: the old look gives up its GL objects before it is
    // destroyed. The new one never gets initGL, so it has to work without it.
    static void replaceLiveLook(FxPlugin& p, fx::Effect* look) {
        p.effect->deInitGL();
        p.effect.reset(look);
    }
    static fx::Subject& subject(FxPlugin& p) { return p.subject; }
    static uint32_t whiteMask(FxPlugin& p) { return p.whiteMask.id; }
};

namespace {

using namespace fx::test;

// The seconds the plugin reads as its module clock. It is a global because useClock takes a plain
// function pointer, which cannot carry state of its own.
double gNow = 0.0;
double testClock() { return gNow; }

// Filled through a plain callback and therefore global as well; it outlives each test, so SetUp
// empties it.
std::vector<std::string> gLog;
void captureLog(const char* text) { gLog.emplace_back(text); }

// Stands in for a real look and notes the order of the calls that reach it, with a copy of the
// frame info at each render. Tests keep a raw pointer to it, which is valid only as long as the
// plugin holds the look.
struct RecordingLook : fx::Effect {
    // Set to false before init() to play a look whose GL set-up fails.
    bool initResult = true;
    std::vector<std::string> events;
    // The copies are shallow: subject still points at the plugin's live info, so its contents are
    // those of the latest frame, not of the frame recorded.
    std::vector<fx::FrameInfo> frames;

    bool initGL() override { return initResult; }
    void deInitGL() override { events.push_back("deInitGL"); }
    void render(const fx::FrameInfo& f) override {
        events.push_back("render");
        frames.push_back(f);
    }
    // Decides whether the plugin runs its person stage for this look.
    bool wantsPerson = true;
    bool wantsSubject(const float*) override { return wantsPerson; }
    void resume() override { events.push_back("resume"); }
};

// Plays the host: an 8 x 8 framebuffer to draw into, a grey input texture and the record handed
// over with each frame. Tests install a look if they need one, call init() and then step through
// time with frameAt().
struct FrameLoop : ::testing::Test {
    static constexpr int kSize = 8;

    void SetUp() override {
        ASSERT_GL_CONTEXT();
        SetLogCallback(captureLog);
        gLog.clear();
        FxPluginTestAccess::useClock(plugin, testClock);
        plugin.SetFloatParameter(fx::test::HostPerson, 3.f);  // the look alone, unless a test says otherwise
        ASSERT_TRUE(host.create(kSize, kSize, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
        const std::vector<uint8_t> grey = solid(kSize, kSize, 128, 128, 128);
        ASSERT_TRUE(input.allocate(kSize, kSize, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, grey.data()));
        // Claims a picture of 6 x 3 in a texture of 8 x 4, so both axes use 0.75 of the texture,
        // which the uvMax checks rely on.
        texture = {6, 3, kSize, 4, input.id};
        record = {1, inputs, host.fbo};
    }
    // Runs after failed tests too, and after tests that have already called DeInitGL, so that call
    // has to bear being repeated. The host's framebuffer is unbound before it is released.
    void TearDown() override {
        plugin.DeInitGL();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        host.release();
        input.release();
        SetLogCallback(nullptr);
    }
    // The pointer returned is for looking only; the plugin owns the look. Call this before init().
    RecordingLook* useRecordingLook() {
        auto* look = new RecordingLook;
        FxPluginTestAccess::useLook(plugin, look);
        return look;
    }
    FFResult init() {
        const FFGLViewportStruct viewport = {0, 0, kSize, kSize};
        return plugin.InitGL(&viewport);
    }
    // Draws one frame at the given clock reading. The default mix of 1 keeps the frame well clear
    // of the bypass threshold.
    FFResult frameAt(double now, float mix = 1.f) {
        gNow = now;
        plugin.SetFloatParameter(fx::test::HostMix, mix);
        return plugin.ProcessOpenGL(&record);
    }
    // Binds the host's framebuffer itself, so the read does not depend on what the frame left
    // bound.
    std::vector<uint8_t> output() {
        host.bind(0);
        return readRgba8(kSize, kSize);
    }

    FxPlugin plugin;
    fx::Fbo host;
    fx::Texture input;
    FFGLTextureStruct texture = {};
    // Points at texture, so a test that changes texture alters the next frame without touching the
    // record.
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct record = {};
};

// The steps build on each other. The first frame has no interval and gets 1/60. A gap of 0.5 s
// advances the time in full but reports at most 0.25, while a gap of 1.5 s counts as a pause and
// starts the time again at 0.
TEST_F(FrameLoop, ClockAndCounter) {
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    struct Step {
        const char* what;
        double now;
        double time, deltaTime;
        int64_t frame;
    } steps[] = {
        {"first frame", 5.0, 0.0, 1.0 / 60, 0}, {"same reading", 5.0, 0.0, 0.0, 1},
        {"half-second gap", 5.5, 0.5, 0.25, 2}, {"pause restarts time", 7.0, 0.0, 0.25, 3},
        {"running", 7.1, 0.1, 0.1, 4},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(frameAt(s.now), FF_SUCCESS) << s.what;
        const fx::FrameInfo& f = look->frames.back();
        EXPECT_NEAR(f.time, s.time, 1e-9) << s.what;
        EXPECT_NEAR(f.deltaTime, s.deltaTime, 1e-9) << s.what;
        EXPECT_EQ(f.frame, s.frame) << s.what;
    }

    // A zero viewport fails and is not counted, but its clock reading stays.
    const FFGLViewportStruct empty = {0, 0, 0, kSize}, full = {0, 0, kSize, kSize};
    plugin.Resize(&empty);
    EXPECT_EQ(frameAt(7.2), FF_FAIL);
    plugin.Resize(&full);
    // A frame without input fails before the clock is read.
    gNow = 9.0;
    EXPECT_EQ(plugin.ProcessOpenGL(nullptr), FF_FAIL);
    ASSERT_EQ(frameAt(7.3), FF_SUCCESS);
    EXPECT_EQ(look->frames.back().frame, 5);
    // The failed frame at 7.2 left its reading behind, so the interval is 0.1 and not 0.2. The
    // reading of 9.0 was never taken; the time is still counted from the restart at 7.0.
    EXPECT_NEAR(look->frames.back().deltaTime, 0.1, 1e-9);
    EXPECT_NEAR(look->frames.back().time, 0.3, 1e-9);
    // Five steps and this last frame; the two failed ones never reached the look.
    EXPECT_EQ(look->frames.size(), 6u);
}

// Once the host's time moves it is the look's clock, in seconds whatever the
// host's unit; the module clock (here the test clock, far off on purpose) no
// longer counts.
TEST_F(FrameLoop, HostTimeDrivesTheClockOnceItMoves) {
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    // Marks the steps in which the host sends no time.
    constexpr double kNoHostTime = -1.0;
    // From 7000 to 7250 is read as 250 milliseconds, so the time becomes 7.25 and the interval
    // 0.25 although the wall clock stands still. From 7300 back to 5600 the time follows but the
    // interval is 0, never negative. In the last step the wall clock runs backwards, which must
    // not show.
    struct Step {
        const char* what;
        double hostTime, wall;
        double time, deltaTime;
    } steps[] = {
        {"module clock until the host speaks", kNoHostTime, 100.0, 0.0, 1.0 / 60},
        {"module clock running", kNoHostTime, 100.1, 0.1, 0.1},
        {"a host time that has not moved yet", 7000.0, 100.2, 0.2, 0.1},
        {"it moves, in milliseconds: the host's own time", 7250.0, 100.2, 7.25, 0.25},
        {"paused host: time frozen", 7250.0, 130.0, 7.25, 0.0},
        {"still paused", 7250.0, 160.0, 7.25, 0.0},
        {"host runs on", 7300.0, 160.0, 7.30, 0.05},
        {"jump back: time follows", 5600.0, 160.0, 5.6, 0.0},
        {"running from there", 5700.0, 100.0, 5.7, 0.1},
    };
    for (const Step& s : steps) {
        if (s.hostTime != kNoHostTime) {
            ASSERT_EQ(plugin.SetTime(s.hostTime), FF_SUCCESS) << s.what;
        }
        ASSERT_EQ(frameAt(s.wall), FF_SUCCESS) << s.what;
        EXPECT_NEAR(look->frames.back().time, s.time, 1e-9) << s.what;
        EXPECT_NEAR(look->frames.back().deltaTime, s.deltaTime, 1e-9) << s.what;
    }
    // A time that is not a number is refused and changes nothing.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) EXPECT_EQ(plugin.SetTime(bad), FF_FAIL);
    // The last accepted host time, 5700, still holds, so time stands at 5.7 however far the wall
    // clock has moved.
    ASSERT_EQ(frameAt(200.0), FF_SUCCESS);
    EXPECT_NEAR(look->frames.back().time, 5.7, 1e-9);
    EXPECT_NEAR(look->frames.back().deltaTime, 0.0, 1e-9);
}

// Live, the person's and the frame's levels are smoothed by the wall clock
// that paces the captures: with the host's time standing still they still
// move towards a new result.
TEST_F(FrameLoop, LiveSmoothingFollowsTheWallWhileTheHostIsPaused) {
    ASSERT_EQ(init(), FF_SUCCESS);
    // Replaces the mode chosen in SetUp, which would start no analysis.
    plugin.SetFloatParameter(fx::test::HostPerson, 1.f);  // "AI Person"
    fx::Subject& subject = FxPluginTestAccess::subject(plugin);
    double wall = 1.0;
    // A capture, its hand-over once the readback is done, then the result.
    auto analyse = [&] {
        // A failed ASSERT in here leaves only the lambda; the test itself goes on. The wall clock
        // advances by 0.1 on each frame, as the smoothing needs time to pass.
        ASSERT_EQ(frameAt(wall += 0.1), FF_SUCCESS);
        // Without this wait the next frame could find the readback unfinished and hand nothing
        // over; the worker would then look idle at once and no result would arrive.
        glFinish();
        ASSERT_EQ(frameAt(wall += 0.1), FF_SUCCESS);
        while (!subject.workerIdle()) std::this_thread::yield();
        ASSERT_EQ(frameAt(wall += 0.1), FF_SUCCESS);
    };
    ASSERT_EQ(plugin.SetTime(1000.0), FF_SUCCESS);
    ASSERT_EQ(frameAt(wall), FF_SUCCESS);
    // It takes two different times before the host's clock drives. No more are sent after this
    // one, so the look's own interval stays 0 for the rest of the test.
    ASSERT_EQ(plugin.SetTime(1016.0), FF_SUCCESS);  // the host's time drives, then stands still
    analyse();
    const float before = subject.info().frameLuma[1];
    ASSERT_GT(before, 0.3f) << "the grey frame's median luma";
    // 40 of 255 is about 0.16 against 0.50 for the grey, which leaves ample room for the drop of
    // 0.05 that is asked for.
    const std::vector<uint8_t> dark = solid(kSize, kSize, 40, 40, 40);
    input.release();
    ASSERT_TRUE(input.allocate(kSize, kSize, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, dark.data()));
    // The new texture may have another id, and the record finds it through this field.
    texture.Handle = input.id;
    // Captures made before the switch may be analysed first.
    for (int i = 0; i < 8 && subject.info().frameLuma[1] > before - 0.05f; ++i) analyse();
    const float after = subject.info().frameLuma[1];
    EXPECT_LT(after, before - 0.05f) << "the frame's median luma stays at " << before;
}

TEST_F(FrameLoop, BypassAtThresholdAndResumeOnceAfter) {
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    double now = 0.0;
    // A mix of 0.002 still bypasses and 0.0021 renders. The two bypassed frames in a row lead to a
    // single resume before the next render.
    for (float mix : {1.f, 0.002f, 0.f, 0.0021f, 1.f, 0.002f, 1.f}) ASSERT_EQ(frameAt(now += 0.01, mix), FF_SUCCESS);
    EXPECT_EQ(look->events, (std::vector<std::string>{"render", "resume", "render", "render", "resume", "render"}));
    // Bypass frames count too.
    std::vector<int64_t> frames;
    for (const fx::FrameInfo& f : look->frames) frames.push_back(f.frame);
    // Frames 1, 2 and 5 were bypassed, and their numbers are missing here instead of being used
    // again.
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 3, 4, 6}));
}

TEST_F(FrameLoop, FrameInfoCarriesInputParametersAndBeat) {
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    // The tempo of 2000 is refused, which leaves the 120 checked below; the phase of 3.25 is
    // accepted and wraps to 0.25.
    plugin.SetBeatInfo(2000.f, 3.25f);
    plugin.SetFloatParameter(fx::test::HostColumns, 0.7f);
    plugin.SetFloatParameter(fx::test::HostSteady, 0.9f);
    plugin.SetFloatParameter(fx::test::HostFlashSync, 2.f);
    ASSERT_EQ(frameAt(1.0, 0.8f), FF_SUCCESS);
    const fx::FrameInfo& f = look->frames.back();
    EXPECT_EQ(f.width, kSize);
    EXPECT_EQ(f.height, kSize);
    EXPECT_FLOAT_EQ(f.uvMax[0], 0.75f);
    EXPECT_FLOAT_EQ(f.uvMax[1], 0.75f);
    EXPECT_EQ(f.inputTexture, input.id);
    EXPECT_EQ(f.hostFbo, host.fbo);
    EXPECT_FLOAT_EQ(f.bpm, 120.f);
    EXPECT_FLOAT_EQ(f.barPhase, 0.25f);
    EXPECT_FLOAT_EQ(f.mix, 0.8f);
    EXPECT_FLOAT_EQ(f.params[fx::test::HostColumns], 0.7f);
    EXPECT_FLOAT_EQ(f.params[fx::test::HostMix], 0.8f);
    // Not set by this test, so the default must come through; the same goes for the scanlines
    // below.
    EXPECT_FLOAT_EQ(f.params[fx::test::HostEdgeSoft], 0.25f);
    // The look reads its own rows in its own order, the later ones right after the first.
    ASSERT_EQ(f.lookValueCount, fx::kTeletextRowCount);
    EXPECT_FLOAT_EQ(f.lookValues[fx::TeletextColumns], 0.7f);
    EXPECT_FLOAT_EQ(f.lookValues[fx::TeletextScanlines], 0.6f);
    EXPECT_FLOAT_EQ(f.lookValues[fx::TeletextSteady], 0.9f);
    EXPECT_FLOAT_EQ(f.lookValues[fx::TeletextFlashSync], 2.f);
    EXPECT_FALSE(f.personActive);
    ASSERT_NE(f.subject, nullptr);
    EXPECT_FALSE(f.subject->hasPerson);
    // No analysis runs in the mode set in SetUp, so this is the value the subject starts with.
    EXPECT_FLOAT_EQ(f.subject->frameLuma[2], 0.9f);

    // The mask is a 1x1 white R8 texture.
    fx::Fbo probe;
    ASSERT_TRUE(probe.create(1, 1, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
    probe.bind(0);
    // Puts the mask in place of the probe's own colour texture so that its pixel can be read back.
    // An R8 texture carries only red, hence the check of the first byte alone.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.maskTexture, 0);
    EXPECT_EQ(readRgba8(1, 1)[0], 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    probe.release();
}

// Tempo and phase are judged separately, and a refused one keeps its old value of 90 or 0.5. A
// phase of -0.25 wraps to 0.75, while 2e6 is refused although it is finite. Wrapping -1e-9 in
// float rounds up to 1, which must come out as 0 so that the phase stays below 1.
TEST_F(FrameLoop, BeatInfoIgnoresNonsense) {
    struct Case {
        float bpm, phase;
        float wantBpm, wantPhase;
    } cases[] = {
        {2000.f, 3.25f, 90.f, 0.25f},
        {0.f, -0.25f, 90.f, 0.75f},
        {140.f, std::numeric_limits<float>::quiet_NaN(), 140.f, 0.5f},
        {std::numeric_limits<float>::infinity(), 2e6f, 90.f, 0.5f},
        {999.f, -1e-9f, 999.f, 0.f},
        {-5.f, 0.999f, 90.f, 0.999f},
    };
    for (const Case& c : cases) {
        float bpm = 90.f, phase = 0.5f;
        fx::acceptBeatInfo(bpm, phase, c.bpm, c.phase);
        EXPECT_FLOAT_EQ(bpm, c.wantBpm) << c.bpm << " " << c.phase;
        EXPECT_FLOAT_EQ(phase, c.wantPhase) << c.bpm << " " << c.phase;
    }
}

TEST_F(FrameLoop, FailedLookInitIsReportedAndFramesFail) {
    RecordingLook* look = useRecordingLook();
    look->initResult = false;
    EXPECT_EQ(init(), FF_FAIL);
    EXPECT_EQ(gLog, std::vector<std::string>{"Orb FX Teletext: GL init failed"});
    // A plugin whose set-up failed refuses the frame before the look is asked to render.
    EXPECT_EQ(frameAt(1.0), FF_FAIL);
    EXPECT_TRUE(look->frames.empty());
}

TEST_F(FrameLoop, BrokenLookShaderIsReportedByName) {
    // A real pass whose source uses an undeclared name, so its fragment shader cannot compile.
    FxPluginTestAccess::useLook(plugin, new fx::PassEffect(fx::kLook->name, fx::kLook->paramCount,
                                                           "\nvec4 effect( vec2 uv ) { return nope; }\n"));
    EXPECT_EQ(init(), FF_FAIL);
    ASSERT_EQ(gLog.size(), 2u);
    // rfind with position 0 tests for a prefix; the rest of the line is the driver's own text,
    // which varies.
    EXPECT_EQ(gLog[0].rfind("shader 'Orb FX Teletext' (fs) failed: ", 0), 0u) << gLog[0];
    EXPECT_EQ(gLog[1], "Orb FX Teletext: GL init failed");
}

TEST_F(FrameLoop, DeInitStopsFramesAndInitRestarts) {
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    ASSERT_EQ(frameAt(1.0), FF_SUCCESS);
    EXPECT_EQ(plugin.DeInitGL(), FF_SUCCESS);
    EXPECT_EQ(frameAt(1.1), FF_FAIL);
    ASSERT_EQ(init(), FF_SUCCESS);
    EXPECT_EQ(frameAt(1.2), FF_SUCCESS);
    // The frame at 1.1 leaves no trace, and the same look object serves again after the second
    // init(), so the pointer kept here is still valid.
    EXPECT_EQ(look->events, (std::vector<std::string>{"render", "deInitGL", "render"}));
}

// Flashing blocks follow the plugin clock: black for the second half of each second.
TEST_F(FrameLoop, FlashFollowsThePluginClock) {
    ASSERT_EQ(init(), FF_SUCCESS);
    // Uses the whole texture, so that each pixel of the output comes from the grey.
    texture = {kSize, kSize, kSize, kSize, input.id};
    plugin.SetFloatParameter(fx::test::HostColumns, 1.f);  // 240 cells across: many blocks
    // Draws a frame and counts its black pixels, and also checks that each other pixel is yellow,
    // the tone this grey turns into.
    auto countBlack = [&](double now, float flash) {
        plugin.SetFloatParameter(fx::test::HostFlash, flash);
        EXPECT_EQ(frameAt(now), FF_SUCCESS);
        const std::vector<uint8_t> px = output();
        int black = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool isBlack = pixelIs(px, kSize, kSize, x, y, kBlackTone);
                black += isBlack;
                EXPECT_TRUE(isBlack || pixelIs(px, kSize, kSize, x, y, kYellow)) << x << "," << y;
            }
        return black;
    };
    EXPECT_EQ(countBlack(10.0, 1.f), 0);
    EXPECT_EQ(countBlack(10.25, 1.f), 0);
    // The first frame at 10.0 is time 0, so this is 0.75, in the black half, and only the flash
    // amount of 0 keeps the blocks lit. The next call, at 0.8 with flash on, has to show black.
    EXPECT_EQ(countBlack(10.75, 0.f), 0);
    const int black = countBlack(10.8, 1.f);
    EXPECT_GT(black, 0);
    // Only some of the blocks flash, so black must not cover the whole picture.
    EXPECT_LT(black, kSize * kSize);
}

// Fails in the middle of a frame, after the plugin has begun its work and before render returns.
struct ThrowingLook : RecordingLook {
    void render(const fx::FrameInfo&) override { throw std::bad_alloc(); }
};

FFMixed pointerArg(void* p) {
    FFMixed m;
    m.PointerValue = p;
    return m;
}

// An exception inside a host call fails that call; it never unwinds into the host.
TEST_F(FrameLoop, ExceptionsStopAtPlugMain) {
    FFGLViewportStruct viewport = {0, 0, kSize, kSize};
    void* instance = plugMain(FF_INSTANTIATE_GL, pointerArg(&viewport), nullptr).PointerValue;
    ASSERT_NE(instance, nullptr);
    // The result is a union, so a failure arrives as the code FF_FAIL in the pointer's place;
    // checking for null alone would miss it.
    ASSERT_NE(instance, reinterpret_cast<void*>(uintptr_t(FF_FAIL)));
    auto* look = new ThrowingLook;
    // Skips the person stage, so that the exception from render is what the call meets.
    look->wantsPerson = false;
    // The host's pointer is turned back into CFFGLPlugin first and then into the derived class,
    // since a void pointer may only be cast back to the type it came from.
    FxPluginTestAccess::replaceLiveLook(*static_cast<FxPlugin*>(static_cast<CFFGLPlugin*>(instance)), look);
    EXPECT_EQ(plugMain(FF_PROCESS_OPENGL, pointerArg(&record), instance).UIntValue, FF_FAIL);
    // The instance must still be usable enough after the exception to be taken down, which also
    // destroys the look.
    EXPECT_EQ(plugMain(FF_DEINSTANTIATE_GL, pointerArg(nullptr), instance).UIntValue, FF_SUCCESS);
    // The exception may have skipped the frame's own restoring of GL state, so it is reset before
    // TearDown uses the context.
    fx::resetGlState();
}

}  // namespace

// The person-analysis stage between the frame loop and the analyser.
TEST_F(FrameLoop, PersonStageFollowsTheLookAndThePersonMode) {
    // The steps share one plugin and run in order: the checks that no worker runs hold only
    // because no earlier step has started one.
    RecordingLook* look = useRecordingLook();
    ASSERT_EQ(init(), FF_SUCCESS);
    fx::Subject& subject = FxPluginTestAccess::subject(plugin);
    const uint32_t instanceWhite = FxPluginTestAccess::whiteMask(plugin);

    // A look that does not want the person: no analysis, the instance's white mask.
    look->wantsPerson = false;
    ASSERT_EQ(frameAt(0.0), FF_SUCCESS);
    EXPECT_EQ(look->frames.back().maskTexture, instanceWhite);
    EXPECT_FALSE(look->frames.back().personActive);
    // Compares addresses: the look is handed the plugin's live info even when the stage is
    // skipped.
    EXPECT_EQ(look->frames.back().subject, &subject.info());
    EXPECT_FALSE(subject.workerRunning());

    // "Whole Frame" runs the stage but starts no worker; the analyser's white
    // mask, which is the context's one, as the instance's is.
    look->wantsPerson = true;
    plugin.SetFloatParameter(fx::test::HostPerson, 3.f);
    ASSERT_EQ(frameAt(0.1), FF_SUCCESS);
    EXPECT_EQ(look->frames.back().maskTexture, subject.refinedMask());
    EXPECT_EQ(look->frames.back().maskTexture, instanceWhite);
    EXPECT_FALSE(look->frames.back().personActive);
    EXPECT_FALSE(subject.workerRunning());

    // Bypass frames never reach the analyser.
    plugin.SetFloatParameter(fx::test::HostPerson, 0.f);
    ASSERT_EQ(frameAt(0.2, 0.f), FF_SUCCESS);
    EXPECT_FALSE(subject.workerRunning());

    // 2.49 rounds to "Input Alpha": person active, a worker runs.
    plugin.SetFloatParameter(fx::test::HostPerson, 2.49f);
    ASSERT_EQ(frameAt(0.3), FF_SUCCESS);
    EXPECT_TRUE(look->frames.back().personActive);
    EXPECT_TRUE(subject.workerRunning());
    // The analyser's own mask takes over from the first active frame on.
    EXPECT_NE(look->frames.back().maskTexture, instanceWhite);

    // 2.5 rounds away from zero to "Whole Frame".
    plugin.SetFloatParameter(fx::test::HostPerson, 2.5f);
    ASSERT_EQ(frameAt(0.4), FF_SUCCESS);
    EXPECT_FALSE(look->frames.back().personActive);

    // Must stop the worker started above, so that no thread outlives the GL objects; TearDown then
    // calls it a second time.
    plugin.DeInitGL();
    EXPECT_FALSE(subject.workerRunning());
}
