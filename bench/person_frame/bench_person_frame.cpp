// The render thread's time per frame with and without the person analysis,
// through the plugin's exported interface on the headless context, the sample
// picture stretched to the frame. Frames are paced at 60 per second like a
// live host's; each is timed from the call to the end of a glFinish, so the
// GPU work counts.
//   bench-person-frame [FRAMES]
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"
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

Figures timeFrames(fx::HostedInstance& plugin, int frames) {
    std::vector<double> ms;
    Clock::time_point tick = Clock::now();
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        std::this_thread::sleep_until(tick);
        tick = std::max(tick + kFrameInterval, Clock::now());
        const Clock::time_point t0 = Clock::now();
        plugin.processFrame();
        glFinish();
        if (i >= kWarmUpFrames) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

int fail(const std::string& message) {
    std::fprintf(stderr, "bench-person-frame: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    if (!fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", pw, ph, picture))
        return fail("cannot read the sample picture");
    fx::GlContext context;
    std::string error;
    if (!context.create() || !fx::initGlew(&error)) return fail("no GL context: " + context.error() + error);
    fx::FfglModule module;
    if (!module.load(ORBFX_MODULE_PATH, [](const char* t) { std::fprintf(stderr, "[plugin] %s\n", t); }, error))
        return fail(error);

    const GLubyte* renderer = glGetString(GL_RENDERER);
    std::printf("render thread ms per frame (median / 90th percentile) over %d frames paced at 60/s, on %s\n",
                frames, renderer ? reinterpret_cast<const char*>(renderer) : "?");
    const struct {
        const char* name;
        float personBias, person;
    } modes[] = {{"no person stage (\"Person Bias\" 0)", 0.f, kAuto},
                 {"\"Whole Frame\" (no worker)", 0.6f, kWholeFrame},
                 {"\"Input Alpha\" (alpha mask, worker idle)", 0.6f, kInputAlpha},
                 {"\"Auto\" (worker analysing)", 0.6f, kAuto}};
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const std::vector<uint8_t> input = fx::stretchPicture(picture, pw, ph, width, height);
        std::printf("%dx%d\n", width, height);
        for (const auto& m : modes) {
            // A fresh instance each time, so no worker lingers from the mode before.
            fx::HostedInstance plugin(module);
            if (!plugin.instantiate(width, height, error)) return fail(error);
            if (!plugin.setInput(width, height, input.data())) return fail("cannot upload the input");
            plugin.setParameter(fx::TeletextPersonBias, m.personBias);
            plugin.setParameter(kPersonParam, m.person);
            const Figures f = timeFrames(plugin, frames);
            std::printf("  %-40s %7.2f / %7.2f\n", m.name, f.median, f.p90);
        }
    }
    return 0;
}
