// The render thread's time per frame with and without the person analysis,
// through the plugin's exported interface on the headless context, the sample
// picture stretched to the frame. Frames are paced at 60 per second like a
// live host's; each is timed from the call to the end of a glFinish, so the
// GPU work counts. Then the same modes again, each GPU pass timed on its own
// (GL_TIME_ELAPSED, by the pass's program).
//   bench-person-frame [FRAMES [MODULE [NAME=VALUE ...]]]
// MODULE: another build of the plugin, to compare; NAME=VALUE: settings for
// every run, as ffgl-host's --set takes them (Mosaic=Sextants).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/person_frame/pass_times.h"
#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"
#include "host/param_assignment.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "looks/teletext.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr FFUInt32 kPersonParam = 9;
constexpr float kAuto = 0.f, kInputAlpha = 2.f, kWholeFrame = 3.f;
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
constexpr int kWarmUpFrames = 60;  // the worker loads its networks and settles

struct Figures {
    double median = 0, p90 = 0;
};

// passes: when given, times each GPU pass of the frames after the warm-up.
Figures timeFrames(fx::HostedInstance& plugin, int frames, fx::bench::PassTimes* passes = nullptr) {
    std::vector<double> ms;
    Clock::time_point tick = Clock::now();
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        std::this_thread::sleep_until(tick);
        tick = std::max(tick + kFrameInterval, Clock::now());
        const bool timed = i >= kWarmUpFrames;
        if (passes && timed) passes->beginFrame();
        const Clock::time_point t0 = Clock::now();
        plugin.processFrame();
        glFinish();
        if (timed) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (passes && timed) passes->endFrame();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

std::string loadAverage() {
    char text[64] = {};
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (f) {
        if (!std::fgets(text, sizeof text, f)) text[0] = 0;
        std::fclose(f);
    }
    return text[0] ? text : "?\n";
}

int fail(const std::string& message) {
    std::fprintf(stderr, "bench-person-frame: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    const char* modulePath = argc > 2 ? argv[2] : ORBFX_MODULE_PATH;
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    if (!fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", pw, ph, picture))
        return fail("cannot read the sample picture");
    fx::GlContext context;
    std::string error;
    if (!context.create() || !fx::initGlew(&error)) return fail("no GL context: " + context.error() + error);
    fx::FfglModule module;
    if (!module.load(
            modulePath, [](const char* t) { std::fprintf(stderr, "[plugin] %s\n", t); }, error))
        return fail(error);

    std::vector<std::pair<FFUInt32, float>> settings;
    const fx::HostPluginInfo info = module.describe();
    for (int i = 3; i < argc; ++i) {
        FFUInt32 index = 0;
        float value = 0.f;
        if (!fx::resolveAssignment(info, argv[i], index, value, error)) return fail(error);
        settings.emplace_back(index, value);
    }

    const GLubyte* renderer = glGetString(GL_RENDERER);
    std::printf("%s\nrender thread ms per frame (median / 90th percentile) over %d frames paced at 60/s, on %s\n",
                modulePath, frames, renderer ? reinterpret_cast<const char*>(renderer) : "?");
    const struct {
        const char* name;
        float personBias, person;
    } modes[] = {{"no person stage (\"Person Bias\" 0)", 0.f, kAuto},
                 {"\"Whole Frame\" (no worker)", 0.6f, kWholeFrame},
                 {"\"Input Alpha\" (alpha mask, worker idle)", 0.6f, kInputAlpha},
                 {"\"Auto\" (worker analysing)", 0.6f, kAuto}};
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    // The module sets GLEW up at its first instantiation, so the pass timer
    // comes in after the first run.
    std::unique_ptr<fx::bench::PassTimes> passes;
    for (const bool perPass : {false, true}) {
        if (perPass)
            std::printf(
                "\nGPU ms per frame of each pass (GL_TIME_ELAPSED, mean over %d frames; time between\n"
                "passes counts to the pass before it)\n",
                frames);
        for (const auto& [width, height] : sizes) {
            const std::vector<uint8_t> input = fx::stretchPicture(picture, pw, ph, width, height);
            std::printf("%dx%d\n", width, height);
            for (const auto& m : modes) {
                // A fresh instance each time, so no worker lingers from the mode before.
                fx::HostedInstance plugin(module);
                if (!plugin.instantiate(width, height, error)) return fail(error);
                if (!plugin.setInput(width, height, input.data())) return fail("cannot upload the input");
                for (const auto& [index, value] : settings) plugin.setParameter(index, value);
                plugin.setParameter(fx::TeletextPersonBias, m.personBias);
                plugin.setParameter(kPersonParam, m.person);
                if (!perPass) {
                    const Figures f = timeFrames(plugin, frames);
                    std::printf("  %-40s %7.2f / %7.2f\n", m.name, f.median, f.p90);
                    continue;
                }
                passes = std::make_unique<fx::bench::PassTimes>();
                timeFrames(plugin, frames, passes.get());
                std::printf("  %s\n", m.name);
                for (const auto& [label, ms] : passes->meanPerFrame())
                    std::printf("    %-24s %7.2f\n", label.c_str(), ms);
                passes.reset();
            }
        }
    }
    for (int i = 3; i < argc; ++i) std::printf("%s%s", i == 3 ? "settings: " : ", ", argv[i]);
    if (argc > 3) std::printf("\n");
    std::printf("load average: %s", loadAverage().c_str());
    return 0;
}
