// ffgl-host render: draws a picture or a clip through a plugin the way a live
// host would and writes the result. Everything that can be checked is checked
// before the first frame: the input, the output's format and folder, the
// frame size against this GL, the plugin and the assignments.
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/cli/plugin_session.h"
#include "host/frame_fit.h"
#include "host/media_path.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "host/progress_line.h"
#include "host/video_io.h"

namespace {

struct RenderArgs {
    std::string plugin, in, out, size;
    std::vector<std::string> sets;
    int frames = 0;  // 0: a still until it settles, a clip to its end
    bool offline = false;
    bool stretch = false;
};

int fail(const std::string& message) { return fx::reportFailure("ffgl-host", message); }

using Clock = std::chrono::steady_clock;

int renderStill(const RenderArgs& args, fx::MediaKind outKind, int width, int height) {
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    std::string error;
    if (!fx::readPicture(args.in, pw, ph, picture, error)) return fail(error);
    if (width == 0) width = pw, height = ph;
    const fx::FrameFit fit = fx::fitInFrame(pw, ph, width, height, args.stretch);
    fx::PluginSession session;
    if (!session.open(args.plugin, fit.width, fit.height, pw, ph, error) || !session.assign(args.sets, error))
        return fail(error);
    if (!session.instance().setInput(pw, ph, picture.data())) return fail("cannot upload " + args.in);

    std::vector<uint8_t> out;
    if (!session.drawStill(args.frames, out, error)) return fail(error);
    out = fx::placeInFrame(fit, out);
    session.instance().deinstantiate();
    const bool written = outKind == fx::MediaKind::Jpeg ? fx::writeJpeg(args.out, width, height, 4, out.data())
                                                         : fx::writePng(args.out, width, height, 4, out.data());
    if (!written) return fail("cannot write " + args.out);
    std::printf("wrote %s (%dx%d)\n", args.out.c_str(), width, height);
    return fx::kSuccess;
}

int renderClip(const RenderArgs& args, int width, int height) {
    fx::VideoInfo clip;
    std::string error;
    if (!fx::probeVideo(args.in, clip, error)) return fail(error);
    if (width == 0) width = clip.width, height = clip.height;
    const fx::FrameFit fit = fx::fitInFrame(clip.width, clip.height, width, height, args.stretch);
    fx::PluginSession session;
    if (!session.open(args.plugin, fit.width, fit.height, clip.width, clip.height, error) ||
        !session.assign(args.sets, error))
        return fail(error);

    fx::VideoReader reader;
    fx::VideoWriter writer;
    if (!reader.open(args.in, clip)) return fail("cannot start ffmpeg to read " + args.in);
    if (!writer.open(args.out, width, height, clip.rate, clip.hasAudio ? args.in : "")) return fail("cannot start ffmpeg");
    const int limit = args.frames ? args.frames : INT_MAX;
    fx::ProgressLine progress(stderr, clip.frames ? std::min(clip.frames, limit) : (args.frames ? limit : 0));
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<uint8_t> frame;
    int count = 0;
    bool ended = false;
    while (count < limit && !(ended = !reader.read(frame))) {
        const double clipSeconds = count / clip.fps;
        // Live pacing: the person analysis keeps its real-time pace, so the mask
        // lags the clip as it would in a host.
        if (!args.offline)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(clipSeconds)));
        if (!session.instance().setInput(clip.width, clip.height, frame.data())) return fail("cannot upload a frame");
        if (!session.drawFrame(count, args.offline ? clipSeconds : elapsed(), error)) return fail(error);
        std::vector<uint8_t> out = session.instance().readOutput();
        fx::unpremultiply(out);
        if (!writer.write(fx::placeInFrame(fit, out))) return fail("ffmpeg stopped taking frames for " + args.out);
        progress.update(++count, elapsed());
    }
    progress.finish(count, elapsed());
    session.instance().deinstantiate();
    const bool readAll = reader.close();
    if (ended && !readAll) return fail("ffmpeg could not decode all of " + args.in);
    if (!writer.finish()) return fail("ffmpeg could not write " + args.out);
    if (count == 0) return fail(args.in + " holds no frames");
    std::printf("wrote %s (%dx%d, %d frames at %.3g fps%s)\n", args.out.c_str(), width, height, count, clip.fps,
                clip.hasAudio && !fx::isNumberedSequence(args.out) ? ", audio kept" : "");
    return fx::kSuccess;
}

}  // namespace

const char kRenderUsage[] =
    "render PLUGIN --in INPUT --out OUTPUT [--set NAME=VALUE ...] [--frames N] [--size WxH [--stretch]] [--offline]\n"
    "  INPUT is a picture (PNG, JPEG, BMP, GIF, TGA, ...) or, through ffmpeg, a video file (.mp4, .mov,\n"
    "  .m4v, .mkv, .webm, .avi, .mpg, .mpeg, .ts) or a numbered sequence (frame-%04d.png); OUTPUT is\n"
    "  .png or .jpg for a picture, a video file or sequence for a clip (audio kept, the clip's frame rate).\n"
    "  A picture is drawn at 60 frames per second until the output stops changing (the person mask\n"
    "  arrives and steadies), at most 20 s; --frames N draws exactly N frames and writes the last.\n"
    "  A clip is paced in real time like a live host, so the person mask lags as it would live;\n"
    "  --offline draws as fast as the plugin goes: the mask then lags by more frames of the clip when\n"
    "  that is faster than real time (by fewer when slower), and Flash follows the wall clock.\n"
    "  --frames N stops a clip after N frames.\n"
    "  --size WxH draws a frame of that size with the input's shape kept: the picture fits inside,\n"
    "  the rest is transparent (black in JPEG and video); --stretch stretches it to fill instead.\n"
    "  --set takes the value the host sends (0..1; an option's number or name; on or off).";

int runRender(int argc, char** argv) {
    RenderArgs args;
    fx::ArgParser parser("ffgl-host", kRenderUsage);
    parser.positional("PLUGIN", args.plugin);
    parser.option("--in", args.in, fx::ArgParser::kRequired);
    parser.option("--out", args.out, fx::ArgParser::kRequired);
    parser.repeated("--set", args.sets);
    parser.integer("--frames", args.frames, 1, 1000000);
    parser.option("--size", args.size);
    parser.flag("--offline", args.offline);
    parser.flag("--stretch", args.stretch);
    if (!parser.parse(argc, argv)) return parser.exitCode();
    int width = 0, height = 0;
    if (parser.given("--size") && !fx::parseSize(args.size, width, height))
        return parser.badArguments("--size takes WxH, not '" + args.size + "'");
    if (args.stretch && !parser.given("--size")) return parser.badArguments("--stretch goes with --size");

    const fx::MediaKind inKind = fx::inputKind(args.in), outKind = fx::outputKind(args.out);
    if (outKind == fx::MediaKind::Unknown)
        return parser.badArguments(args.out + ": unknown output format (.png, .jpg, a video file or frame-%04d.png)");
    if (inKind == fx::MediaKind::Video && outKind != fx::MediaKind::Video)
        return parser.badArguments(args.out + ": a clip renders to a video file or a numbered sequence");
    if (inKind != fx::MediaKind::Video && outKind == fx::MediaKind::Video)
        return parser.badArguments(args.out + ": a picture renders to .png or .jpg");
    if (args.offline && inKind != fx::MediaKind::Video) return parser.badArguments("--offline is for clips");
    const std::string problem = fx::outputProblem(args.out);
    if (!problem.empty()) return fail(problem);
    return inKind == fx::MediaKind::Video ? renderClip(args, width, height)
                                          : renderStill(args, outKind, width, height);
}
