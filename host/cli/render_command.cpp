// ffgl-host render: draws a picture through a plugin the way a live host
// would, at about 60 frames per second, and writes the last frame as PNG.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"
#include "host/param_assignment.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kHostBpm = 120.f;
constexpr double kBarSeconds = 4 * 60.0 / kHostBpm;

void printLog(const char* text) { std::fprintf(stderr, "[plugin] %s\n", text); }

struct RenderArgs {
    std::string plugin, in, out;
    std::vector<std::string> sets;
    int frames = 30;
    int width = 0, height = 0;  // 0 = the picture's size
};

int fail(const std::string& message) { return fx::reportFailure("ffgl-host", message); }

}  // namespace

const char kRenderUsage[] =
    "render PLUGIN.so --in PICTURE --out PICTURE.png [--set NAME=VALUE ...] [--frames N] [--size WxH]";

int runRender(int argc, char** argv) {
    RenderArgs args;
    std::string size;
    fx::ArgParser parser("ffgl-host", kRenderUsage);
    parser.positional("PLUGIN", args.plugin);
    parser.option("--in", args.in, fx::ArgParser::kRequired);
    parser.option("--out", args.out, fx::ArgParser::kRequired);
    parser.repeated("--set", args.sets);
    parser.integer("--frames", args.frames, 1, 1000000);
    parser.option("--size", size);
    if (!parser.parse(argc, argv)) return parser.exitCode();
    if (!size.empty() && (std::sscanf(size.c_str(), "%dx%d", &args.width, &args.height) != 2 || args.width < 1 ||
                          args.height < 1))
        return parser.badArguments("--size takes WxH, not '" + size + "'");
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    if (!fx::readPicture(args.in, pw, ph, picture)) return fail("cannot read " + args.in);
    const int width = args.width ? args.width : pw, height = args.height ? args.height : ph;

    fx::GlContext context;
    std::string error;
    if (!context.create()) return fail(context.error());
    if (!fx::initGlew(&error)) return fail(error);

    fx::FfglModule module;
    if (!module.load(args.plugin, printLog, error)) return fail(error);
    const fx::HostPluginInfo info = module.describe();
    std::vector<std::pair<FFUInt32, float>> values;
    for (const std::string& s : args.sets) {
        FFUInt32 index = 0;
        float value = 0.f;
        if (!fx::resolveAssignment(info, s, index, value, error)) return fail(error);
        values.emplace_back(index, value);
    }

    fx::HostedInstance plugin(module);
    if (!plugin.instantiate(width, height, error)) return fail(error);
    if (!plugin.setInput(pw, ph, picture.data())) return fail("cannot upload " + args.in);
    for (const auto& [index, value] : values)
        if (!plugin.setParameter(index, value)) return fail("plugin refused parameter " + std::to_string(index));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < args.frames; ++frame) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(frame * kFrameSeconds)));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        plugin.setTime(seconds);
        plugin.setBeat(kHostBpm, float(std::fmod(seconds / kBarSeconds, 1.0)));
        if (!plugin.processFrame()) return fail("frame " + std::to_string(frame) + " failed");
        for (const std::string& d : plugin.stateDifferences())
            std::fprintf(stderr, "ffgl-host: frame %d left GL state changed: %s\n", frame, d.c_str());
    }
    std::vector<uint8_t> out = plugin.readOutput();
    fx::unpremultiply(out);
    plugin.deinstantiate();
    if (!fx::writePng(args.out, width, height, 4, out.data())) return fail("cannot write " + args.out);
    std::printf("wrote %s (%dx%d, %d frames)\n", args.out.c_str(), width, height, args.frames);
    return 0;
}
