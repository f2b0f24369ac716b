// Does the analysis worker slow the render thread? The same "Auto" frames,
// paced at 60 per second and timed to the end of a glFinish, first with the
// plugin clock running (a capture every 1/30 s keeps the worker analysing),
// then with the clock held (no captures: the worker waits, the mask pass stays).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tests/e2e/person_frame_driver.h"

namespace {

struct FrameTimes {
    double call;      // the plugin's frame call alone, ms
    double finished;  // up to the end of a glFinish, ms
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians over `frames` paced frames; the clock moves `step` per frame.
FrameTimes measure(fx::e2e::PersonFrameDriver& driver, int frames, double step) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::vector<double> call, finished;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        driver.frame(step);
        const auto returned = Clock::now();
        glFinish();
        call.push_back(ms(start, returned));
        finished.push_back(ms(start, Clock::now()));
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    return {median(call), median(finished)};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    fx::GlContext gl;
    std::string error;
    if (!gl.create() || !fx::initGlew(&error)) {
        std::fprintf(stderr, "bench-worker-overlap: no GL context: %s %s\n", gl.error().c_str(), error.c_str());
        return 1;
    }
    int sw = 0, sh = 0;
    std::vector<uint8_t> sample;
    if (!fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", sw, sh, sample)) {
        std::fprintf(stderr, "bench-worker-overlap: cannot read the sample picture\n");
        return 1;
    }
    std::printf("\"Auto\", median ms per frame over %d frames: the frame call / up to glFinish\n", frames);
    std::printf("%-10s %20s %20s %14s\n", "size", "worker analysing", "worker waiting", "ratio");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        fx::e2e::PersonFrameDriver driver;
        if (!driver.start(fx::stretchPicture(sample, sw, sh, w, h), w, h, error) || !driver.framesUntilPerson(600)) {
            std::fprintf(stderr, "bench-worker-overlap: %s\n", error.empty() ? "no person found" : error.c_str());
            return 1;
        }
        const FrameTimes busy = measure(driver, frames, 1.0 / 60.0);
        const FrameTimes idle = measure(driver, frames, 0.0);
        std::printf("%4dx%-5d %9.2f / %8.2f %9.2f / %8.2f %6.3f / %5.3f\n", w, h, busy.call, busy.finished, idle.call,
                    idle.finished, busy.call / idle.call, busy.finished / idle.finished);
    }
    return 0;
}
