// Soak: two instances of the module through its exported interface, many
// frames while the person mode, Person Bias, Mix (bypass included) and the
// viewport keep changing. Prints the process's resident memory every 1 000
// frames, so a leak shows as a rising line once the networks are loaded.
//   bench-soak [FRAMES]   (default 100000; a frame = one call per instance)
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/gl_state_check.h"
#include "host/hosted_instance.h"

namespace {

enum : FFUInt32 { kPersonBias = 6, kMix = 8, kPerson = 9 };

long residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// A picture with a bright upright blob, so the networks have something to chew on.
std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            const float dx = (x - w * 0.5f) / (w * 0.18f), dy = (y - h * 0.55f) / (h * 0.4f);
            const bool blob = dx * dx + dy * dy < 1.f;
            p[0] = blob ? 210 : uint8_t(40 + x % 60);
            p[1] = blob ? 170 : uint8_t(60 + y % 50);
            p[2] = blob ? 150 : 90;
            p[3] = 255;
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 100000;
    fx::GlContext context;
    std::string error;
    if (!context.create() || !fx::initGlew(&error)) {
        std::fprintf(stderr, "bench-soak: no GL context: %s%s\n", context.error().c_str(), error.c_str());
        return 1;
    }
    fx::FfglModule module;
    static long logLines = 0;
    if (!module.load(
            ORBFX_MODULE_PATH, [](const char*) { ++logLines; }, error)) {
        std::fprintf(stderr, "bench-soak: %s\n", error.c_str());
        return 1;
    }
    const int sizes[][2] = {{160, 90}, {128, 128}, {240, 135}, {90, 160}, {64, 36}};
    std::vector<std::vector<uint8_t>> pictures;
    for (const auto& s : sizes) pictures.push_back(picture(s[0], s[1]));

    fx::HostedInstance a(module), b(module);
    fx::HostedInstance* instances[2] = {&a, &b};
    for (int i = 0; i < 2; ++i)
        if (!instances[i]->instantiate(sizes[i][0], sizes[i][1], error) ||
            !instances[i]->setInput(sizes[i][0], sizes[i][1], pictures[size_t(i)].data())) {
            std::fprintf(stderr, "bench-soak: %s\n", error.c_str());
            return 1;
        }

    long failedFrames = 0, dirtyFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("frame  resident_kb  seconds\n");
    for (long n = 0; n < frames; ++n) {
        for (int i = 0; i < 2; ++i) {
            fx::HostedInstance& p = *instances[i];
            const long phase = n + i * 250;
            // Person mode every 400 frames, the bias and the mix in slower waves, bypass now and then.
            p.setParameter(kPerson, float((phase / 400) % 4));
            p.setParameter(kPersonBias, (phase / 700) % 5 == 0 ? 0.f : 0.6f);
            p.setParameter(kMix, (phase / 300) % 7 == 0 ? 0.f : 0.5f + 0.5f * float((phase / 50) % 2));
            if (phase % 1500 == 0) {
                const auto& s = sizes[size_t(phase / 1500) % 5];
                p.resize(s[0], s[1]);
                p.setInput(s[0], s[1], pictures[size_t(phase / 1500) % 5].data());
            }
            p.setTime(double(n) / 60.0);
            failedFrames += !p.processFrame();
            dirtyFrames += !p.stateDifferences().empty();
        }
        if ((n + 1) % 1000 == 0) {
            glFinish();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%6ld  %11ld  %7.1f\n", n + 1, residentKilobytes(), s);
            std::fflush(stdout);
        }
    }
    std::printf("frames %ld x 2 instances, failed %ld, state left dirty %ld, log lines %ld\n", frames, failedFrames,
                dirtyFrames, logLines);
    return failedFrames || dirtyFrames ? 1 : 0;
}
