// Time per frame of the plugin through its exported interface on the headless
// context: the look and the bypass copy, each finished with glFinish.
//   bench-frame [WIDTH HEIGHT [FRAMES]]
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"

namespace {

constexpr FFUInt32 kMixParam = 8;

double millisecondsPerFrame(fx::HostedInstance& plugin, int frames) {
    plugin.processFrame();  // first-use costs (shader variants, caches) stay out
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) plugin.processFrame();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 20;
    fx::GlContext context;
    std::string error;
    if (!context.create() || !fx::initGlew(&error)) {
        std::fprintf(stderr, "bench-frame: no GL context: %s%s\n", context.error().c_str(), error.c_str());
        return 1;
    }
    fx::FfglModule module;
    if (!module.load(
            ORBFX_MODULE_PATH, [](const char* t) { std::fprintf(stderr, "[plugin] %s\n", t); }, error)) {
        std::fprintf(stderr, "bench-frame: %s\n", error.c_str());
        return 1;
    }
    fx::HostedInstance plugin(module);
    if (!plugin.instantiate(width, height, error)) {
        std::fprintf(stderr, "bench-frame: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> picture(size_t(width) * height * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 2654435761u >> 24 | (i % 4 == 3) * 255);
    plugin.setInput(width, height, picture.data());

    const double look = millisecondsPerFrame(plugin, frames);
    plugin.setParameter(kMixParam, 0.f);
    const double bypass = millisecondsPerFrame(plugin, frames);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    std::printf("%dx%d on %s, %d frames each\n", width, height, renderer ? (const char*)renderer : "?", frames);
    std::printf("look   %8.2f ms/frame\nbypass %8.2f ms/frame\n", look, bypass);
    return 0;
}
