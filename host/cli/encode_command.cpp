// ffgl-host encode: rendered frames into a clip, encoded exactly as render
// encodes a render of the clip they came from (its rate, its audio, the same
// codec options and padding), so frames rendered in parts (the render farm's
// chunks) join into the file a whole render writes.
#include <cstdio>
#include <string>
#include <vector>

#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/cli/plugin_session.h"
#include "host/interrupts.h"
#include "host/media_path.h"
#include "host/overwrite_check.h"
#include "host/pending_output.h"
#include "host/video_codec.h"
#include "host/video_io.h"

namespace {

int fail(const std::string& message) { return fx::reportFailure("ffgl-host", message); }

}  // namespace

const char kEncodeUsage[] =
    "encode --in FRAMES --like CLIP --out OUTPUT [--codec C [--quality Q]]\n"
    "  FRAMES is a numbered sequence (f-%06d.png) of frames rendered from CLIP; OUTPUT gets them at\n"
    "  CLIP's frame rate with CLIP's audio, encoded as render encodes a render of CLIP into OUTPUT\n"
    "  (render --help tells --codec and --quality). The output appears when complete.";

int runEncode(int argc, char** argv) {
    std::string in, like, out, codecName;
    int quality = fx::kNoQuality;
    fx::ArgParser parser("ffgl-host", kEncodeUsage);
    parser.option("--in", in, fx::ArgParser::kRequired);
    parser.option("--like", like, fx::ArgParser::kRequired);
    parser.option("--out", out, fx::ArgParser::kRequired);
    parser.option("--codec", codecName);
    parser.integer("--quality", quality, 0, 51);
    if (!parser.parse(argc, argv)) return parser.exitCode();
    if (!fx::isNumberedSequence(in)) return parser.badArguments(in + ": frames come as a numbered sequence");
    if (fx::outputKind(out) != fx::MediaKind::Video || fx::isNumberedSequence(out))
        return parser.badArguments(out + ": frames are encoded into a video file");
    fx::VideoCodec codec = fx::VideoCodec::Auto;
    const std::string codecProblem =
        fx::chooseVideoCodec(parser.given("--codec") ? &codecName : nullptr, quality, out, codec);
    if (!codecProblem.empty()) return parser.badArguments(codecProblem);
    const std::string clash = fx::overwriteProblem(out, {in, like});
    if (!clash.empty()) return fx::refuse("ffgl-host", clash);
    const std::string problem = fx::outputProblem(out);
    if (!problem.empty()) return fail(problem);
    fx::catchInterrupts();

    fx::VideoInfo clip, frames;
    std::string error;
    if (!fx::probeVideo(like, clip, error) || !fx::probeVideo(in, frames, error)) return fail(error);
    const fx::VideoEncoding encoding = fx::videoEncoding(codec, quality, frames.width, frames.height);
    // Declared first, so the pipes are stopped before the temporary file goes.
    fx::PendingOutput pending(out);
    fx::VideoReader reader;
    fx::VideoWriter writer;
    // The pictures are read one for one at their own rate, and written at the clip's.
    if (!reader.open(in, frames)) return fail("cannot start ffmpeg to read " + in);
    if (!writer.open(pending.path(), frames.width, frames.height, clip.rate, clip.hasAudio ? like : "",
                     encoding.options))
        return fail("cannot start ffmpeg");
    std::vector<uint8_t> frame;
    int written = 0;
    while (reader.read(frame)) {
        if (fx::interruptSignal()) return fx::reportInterrupted("ffgl-host", out);
        if (!writer.write(frame)) return fail("ffmpeg stopped taking frames for " + out);
        ++written;
    }
    if (fx::interruptSignal()) return fx::reportInterrupted("ffgl-host", out);
    if (!reader.close()) return fail("ffmpeg could not decode all of " + in);
    if (written == 0) {
        writer.abandon();
        return fail(in + " holds no frames");
    }
    if (!writer.finish()) return fail("ffmpeg could not write " + out);
    if (!pending.commit(error)) return fail(error);
    std::printf("wrote %s (%dx%d, %d frames at %.3g fps, %s%s)\n", out.c_str(), frames.width, frames.height, written,
                clip.fps, fx::describeEncoding(codec, encoding, frames.width, frames.height).c_str(),
                clip.hasAudio ? ", audio kept" : "");
    return fx::kSuccess;
}
