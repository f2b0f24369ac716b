// ffgl-host render: draws a picture or a clip through a plugin and writes the
// result. Everything that can be checked is checked before the first frame:
// the input, the output's format and folder, the frame size against this GL,
// the plugin and the assignments. Outputs appear only when complete.
#include "host/cli/render_command.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/frame_fit.h"
#include "host/frame_range.h"
#include "host/interrupts.h"
#include "host/media_path.h"
#include "host/overwrite_check.h"
#include "host/pending_output.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "host/progress_line.h"
#include "host/video_codec.h"
#include "host/video_io.h"

namespace fx {

struct RenderArgs {
    std::string tool;  // what the messages start with
    std::string plugin, in, out, size, range, codecName;
    std::vector<std::string> sets;
    int frames = 0;     // 0: a still until it settles, a clip to its end
    bool live = false;  // else the clip's own clock
    fx::VideoCodec codec = fx::VideoCodec::Auto;
    int quality = fx::kNoQuality;
    int preroll = -1;  // -1: fx::defaultPreroll of the clip's rate
    int bpm = 120;
    bool stretch = false;
    bool offline = false;  // the default, accepted as before
};

}  // namespace fx

namespace {

int fail(const fx::RenderArgs& args, const std::string& message) { return fx::reportFailure(args.tool, message); }

int failOrInterrupted(const fx::RenderArgs& args, const std::string& error) {
    return error == fx::kInterrupted ? fx::reportInterrupted(args.tool, args.out) : fail(args, error);
}

using Clock = std::chrono::steady_clock;

int renderStill(const fx::RenderArgs& args, fx::MediaKind outKind, int width, int height) {
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    std::string error;
    if (!fx::readPicture(args.in, pw, ph, picture, error)) return fail(args, error);
    if (width == 0) width = pw, height = ph;
    const fx::FrameFit fit = fx::fitInFrame(pw, ph, width, height, args.stretch);
    fx::PluginSession session;
    if (!session.open(args.plugin, fit.width, fit.height, pw, ph, fx::Timing::Offline, error) ||
        !session.assign(args.sets, error))
        return fail(args, error);
    if (!session.instance().setInput(pw, ph, picture.data())) return fail(args, "cannot upload " + args.in);
    session.setTempo(args.bpm);

    std::vector<uint8_t> out;
    if (!session.drawStill(args.frames, out, error)) return failOrInterrupted(args, error);
    out = fx::placeInFrame(fit, out);
    session.instance().deinstantiate();
    fx::PendingOutput pending(args.out);
    const bool written = outKind == fx::MediaKind::Jpeg ? fx::writeJpeg(pending.path(), width, height, 4, out.data())
                                                        : fx::writePng(pending.path(), width, height, 4, out.data());
    if (!written) return fail(args, "cannot write " + args.out);
    if (!pending.commit(error)) return fail(args, error);
    std::printf("wrote %s (%dx%d)\n", args.out.c_str(), width, height);
    return fx::kSuccess;
}

int renderClip(const fx::RenderArgs& args, const fx::FrameRange& range, int width, int height,
               fx::FrameObserver* observer) {
    fx::VideoInfo clip;
    std::string error;
    if (!fx::probeVideo(args.in, clip, error)) return fail(args, error);
    if (width == 0) width = clip.width, height = clip.height;
    const fx::FrameFit fit = fx::fitInFrame(clip.width, clip.height, width, height, args.stretch);
    fx::PluginSession session;
    if (!session.open(args.plugin, fit.width, fit.height, clip.width, clip.height,
                      args.live ? fx::Timing::Live : fx::Timing::Offline, error) ||
        !session.assign(args.sets, error))
        return fail(args, error);
    session.setTempo(args.bpm);
    if (observer && !observer->open(session, fit.width, fit.height, error)) return fail(args, error);

    const int end = args.frames ? args.frames : range.end;
    const int preroll = args.preroll >= 0 ? args.preroll : fx::defaultPreroll(clip.fps);
    const int firstDrawn = std::max(0, range.first - preroll);
    // Declared first, so the pipes are stopped before the temporary file goes.
    fx::PendingOutput pending(args.out);
    fx::VideoReader reader;
    fx::VideoWriter writer;
    if (!reader.open(args.in, clip, end == INT_MAX ? 0 : end))
        return fail(args, "cannot start ffmpeg to read " + args.in);
    // A chunk carries no audio: joining chunks takes the clip's own.
    const bool audio = clip.hasAudio && !range.given();
    const fx::VideoEncoding encoding = fx::videoEncoding(args.codec, args.quality, width, height);
    if (!writer.open(pending.path(), width, height, clip.rate, audio ? args.in : "", encoding.options))
        return fail(args, "cannot start ffmpeg");
    const int known = clip.frames ? std::min(clip.frames, end) : (end == INT_MAX ? 0 : end);
    fx::ProgressLine progress(stderr, known ? known - range.first : 0);
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<uint8_t> frame;
    int index = 0, drawn = 0, written = 0;
    bool ended = false;
    for (; index < end && !(ended = !reader.read(frame)); ++index) {
        if (fx::interruptSignal()) return fx::reportInterrupted(args.tool, args.out);
        if (index < firstDrawn) continue;
        // Live pacing: the person analysis keeps its real-time pace, so the mask
        // lags the clip as it would in a host. Offline, the frame's own time.
        const double clipSeconds = index / clip.fps;
        if (args.live)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(drawn / clip.fps)));
        if (!session.instance().setInput(clip.width, clip.height, frame.data()))
            return fail(args, "cannot upload a frame");
        if (!session.drawFrame(index, args.live ? elapsed() : clipSeconds, error)) return fail(args, error);
        ++drawn;
        if (index < range.first) continue;  // pre-roll: drawn, not written
        std::vector<uint8_t> out = session.instance().readOutput();
        fx::unpremultiply(out);
        if (observer && !observer->add(index, out, error)) return fail(args, error);
        if (!writer.write(fx::placeInFrame(fit, out)))
            return fail(args, "ffmpeg stopped taking frames for " + args.out);
        progress.update(++written, elapsed());
    }
    if (fx::interruptSignal()) return fx::reportInterrupted(args.tool, args.out);
    progress.finish(written, elapsed());
    session.instance().deinstantiate();
    const bool readAll = reader.close();
    if (ended && !readAll) return fail(args, "ffmpeg could not decode all of " + args.in);
    if (written == 0) {
        writer.abandon();
        return fail(args, range.given() ? args.in + " ends at frame " + std::to_string(index) + ", before the range"
                                        : args.in + " holds no frames");
    }
    if (!writer.finish()) return fail(args, "ffmpeg could not write " + args.out);
    if (!pending.commit(error) || (observer && !observer->commit(error))) return fail(args, error);
    if (args.live && drawn > 1 && drawn / elapsed() < 0.9 * clip.fps)
        std::fprintf(stderr,
                     "%s: warning: live pacing drew %.1f frames a second of the clip's %.3g, so the clip's own "
                     "time was not kept; leave out --live for that\n",
                     args.tool.c_str(), drawn / elapsed(), clip.fps);
    const bool sequence = fx::isNumberedSequence(args.out);
    const std::string codec = sequence ? "" : ", " + fx::describeEncoding(args.codec, encoding, width, height);
    std::printf("wrote %s (%dx%d, %d frames at %.3g fps%s%s)\n", args.out.c_str(), width, height, written, clip.fps,
                codec.c_str(), audio && !sequence ? ", audio kept" : "");
    return fx::kSuccess;
}

}  // namespace

const char kRenderUsage[] =
    "render PLUGIN --in INPUT --out OUTPUT [--set NAME=VALUE ...] [--frames N] [--size WxH [--stretch]]\n"
    "       [--live | --range A:B [--preroll N]] [--codec C [--quality Q]] [--bpm N]\n"
    "  INPUT is a picture (PNG, JPEG, BMP, GIF, TGA, ...) or, through ffmpeg, a video file (.mp4, .mov,\n"
    "  .m4v, .mkv, .webm, .avi, .mpg, .mpeg, .ts) or a numbered sequence (frame-%04d.png); OUTPUT is\n"
    "  .png or .jpg for a picture, a video file or sequence for a clip (audio kept, the clip's frame rate).\n"
    "  A picture is drawn at 60 frames per second of host time until the output has not changed for\n"
    "  60 frames (the person mask arrives and steadies), at most 1200 frames; --frames N draws exactly\n"
    "  N frames and writes the last. The same picture comes out on any machine at any load.\n"
    "  A clip is drawn as fast as the machine goes, each frame at its own time in the clip, with the\n"
    "  person analysis on a fixed schedule (one frame in every 1/30 s of the clip, drawn with its own\n"
    "  mask): the same frames on any machine at any load (--offline says the same).\n"
    "  --live paces the clip in real time like a live host instead, so the person mask lags as it\n"
    "  would live; a machine too slow for the clip's rate is told once, with the rate it reached.\n"
    "  --codec h264|hap|hap-alpha|prores|prores-alpha (by default .mov gets hap, .mp4 and .mkv\n"
    "  h264): h264 is 4:2:0 for any player, --quality its CRF (0..51, default 16); hap and hap-alpha\n"
    "  play on the GPU in VJ software (.mov, .mkv); prores (--quality 0..3, default 3 = HQ) and\n"
    "  prores-alpha (4 = 4444, default, or 5 = XQ) for editing. Alpha is kept by hap-alpha,\n"
    "  prores-alpha and PNG sequences. Sizes the codec cannot take are padded by a pixel or three.\n"
    "  --range A:B renders frames A to B-1 of the clip (0 is the first), drawing N\n"
    "  frames before A unwritten (--preroll; by default the frames of 4 s of the clip) so that they\n"
    "  equal the whole render's; no audio.\n"
    "  --frames N stops a clip after N frames. The output appears when complete; Ctrl-C leaves an\n"
    "  earlier file of the same name as it was.\n"
    "  --size WxH draws a frame of that size with the input's shape kept: the picture fits inside,\n"
    "  the rest is transparent (black in JPEG and video); --stretch stretches it to fill instead.\n"
    "  --set takes the value the host sends (0..1; an option's number or name; on or off).\n"
    "  --bpm N (1..999, default 120): the tempo sent with every frame; bars of four beats start at the\n"
    "  clip's time 0 (\"Flash Sync\" follows them).";

namespace fx {

RenderCommand::RenderCommand(const std::string& program, const std::string& usage, const std::string& tool)
    : args(std::make_unique<RenderArgs>()), argParser(program, usage) {
    args->tool = tool;
    argParser.positional("PLUGIN", args->plugin);
    argParser.option("--in", args->in, ArgParser::kRequired);
    argParser.option("--out", args->out, ArgParser::kRequired);
    argParser.repeated("--set", args->sets);
    argParser.integer("--frames", args->frames, 1, 1000000);
    argParser.option("--size", args->size);
    argParser.flag("--offline", args->offline);
    argParser.flag("--live", args->live);
    argParser.option("--codec", args->codecName);
    argParser.integer("--quality", args->quality, 0, 51);
    argParser.option("--range", args->range);
    argParser.integer("--preroll", args->preroll, 0, 100000);
    argParser.flag("--stretch", args->stretch);
    argParser.integer("--bpm", args->bpm, 1, 999);
    const char* forClips = "--offline and --live are for clips (a picture is always drawn offline)";
    argParser.onlyIf("--offline", clipIn, forClips);
    argParser.onlyIf("--live", clipIn, forClips);
    argParser.excludes("--offline", "--live", "--offline or --live, not both");
    argParser.excludes("--range", "--live", "--range renders offline, not with --live");
    argParser.onlyIf("--codec", clipOut, "--codec and --quality are for clips");
    argParser.onlyIf("--quality", clipOut, "--codec and --quality are for clips");
    argParser.excludes("--range", "--frames", "--range or --frames, not both");
    argParser.needs("--preroll", "--range", "--preroll needs --range");
    argParser.needs("--stretch", "--size", "--stretch goes with --size");
}

RenderCommand::~RenderCommand() = default;

int RenderCommand::run(int argc, char** argv, FrameObserver* observer) {
    if (!argParser.parse(argc, argv)) return argParser.exitCode();
    int width = 0, height = 0;
    if (argParser.given("--size") && !parseSize(args->size, width, height))
        return argParser.badArguments("--size takes WxH, not '" + args->size + "'");
    FrameRange range;
    if (argParser.given("--range") && !parseFrameRange(args->range, range))
        return argParser.badArguments("--range takes A:B with 0 <= A < B, not '" + args->range + "'");

    const MediaKind inKind = inputKind(args->in), outKind = outputKind(args->out);
    if (outKind == MediaKind::Unknown)
        return argParser.badArguments(args->out +
                                      ": unknown output format (.png, .jpg, a video file or frame-%04d.png)");
    if (inKind == MediaKind::Video && outKind != MediaKind::Video)
        return argParser.badArguments(args->out + ": a clip renders to a video file or a numbered sequence");
    if (inKind != MediaKind::Video && outKind == MediaKind::Video)
        return argParser.badArguments(args->out + ": a picture renders to .png or .jpg");
    clipIn = inKind == MediaKind::Video;
    clipOut = outKind == MediaKind::Video;
    if (!argParser.checkRelations()) return argParser.exitCode();
    if (clipOut) {
        const std::string problem = chooseVideoCodec(argParser.given("--codec") ? &args->codecName : nullptr,
                                                     args->quality, args->out, args->codec);
        if (!problem.empty()) return argParser.badArguments(problem);
    }
    std::vector<std::string> outputs = {args->out};
    for (const std::string* path : otherOutputs)
        if (!path->empty()) outputs.push_back(*path);
    for (const std::string& path : outputs) {
        const std::string clash = overwriteProblem(path, {args->in, args->plugin});
        if (!clash.empty()) return refuse(args->tool, clash);
    }
    for (const std::string& path : outputs) {
        const std::string problem = outputProblem(path);
        if (!problem.empty()) return fail(*args, problem);
    }
    catchInterrupts();
    return clipIn ? renderClip(*args, range, width, height, observer) : renderStill(*args, outKind, width, height);
}

}  // namespace fx

int runRender(int argc, char** argv) {
    return fx::RenderCommand("ffgl-host", kRenderUsage, "ffgl-host").run(argc, argv);
}
