// orbfx analyse: the analysis worker's steps on one picture, without GL.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analysis/person_analysis.h"
#include "analysis/picture_squeeze.h"
#include "analysis/subject_sizes.h"
#include "host/args/arg_parser.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tools/orbfx/commands.h"

namespace {

// Nine significant digits are enough for a float to read back as the same value, and the longest
// such text fits well within 32 characters.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// A JSON array; the separator goes before each element but the first, so n = 0 gives "[]".
std::string floats(const float* v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + number(v[i]);
    return s + "]";
}

// The bools index t directly. The last field carries no trailing comma, so a field added after
// frameLuma has to bring one to that line.
void printJson(const fx::SubjectInfo& s) {
    const char* t[2] = {"false", "true"};
    std::printf("{\n");
    std::printf("  \"hasPerson\": %s,\n", t[s.hasPerson]);
    std::printf("  \"box\": %s,\n", floats(s.box, 4).c_str());
    std::printf("  \"head\": %s,\n", floats(s.head, 2).c_str());
    std::printf("  \"headRadius\": %s,\n", number(s.headRadius).c_str());
    std::printf("  \"hasFace\": %s,\n", t[s.hasFace]);
    std::printf("  \"face\": %s,\n", floats(s.face, 4).c_str());
    std::printf("  \"inputHasAlpha\": %s,\n", t[s.inputHasAlpha]);
    std::printf("  \"personLuma\": %s,\n", floats(s.personLuma, 3).c_str());
    std::printf("  \"frameLuma\": %s\n", floats(s.frameLuma, 3).c_str());
    std::printf("}\n");
}

}  // namespace

const char kAnalyseUsage[] =
    "analyse PICTURE [--mask OUT.png] [--frames N]\n"
    "      the person analysis of one picture of any size, squeezed to the network as the plugin does";

int runAnalyseCommand(int argc, char** argv) {
    std::string picture, maskPath;
    int frames = 1;
    fx::ArgParser args("orbfx", kAnalyseUsage);
    args.positional("PICTURE", picture);
    args.option("--mask", maskPath);
    // The lower bound of 1 matters: with no pass through the loop below, the result would be
    // printed unfilled.
    args.integer("--frames", frames, 1, 10000);
    if (!args.parse(argc, argv)) return args.exitCode();

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!fx::readPicture(picture, width, height, rgba, error)) return fx::reportFailure("orbfx analyse", error);
    fx::WorkerFrame frame;
    frame.width = fx::kNetworkWidth;
    // The width is fixed and the height is picked from the picture's size. The squeezed rows come
    // bottom first, the same order as the mask that is returned.
    frame.height = fx::networkHeightFor(width, height);
    frame.pixels = fx::squeezePicture(rgba.data(), width, height, frame.width, frame.height);

    // Declared outside the try block because it is used after it. Each pass gets the same frame
    // and the same result, so what is printed belongs to the last one.
    fx::WorkerResult result;
    try {
        // Repeated frames let the mask settle as it does on a still picture.
        fx::PersonAnalysis analysis;
        for (int i = 0; i < frames; ++i) analysis.analyse(frame, result);
    } catch (const std::exception& e) {
        return fx::reportFailure("orbfx analyse", e.what());
    }
    // The JSON goes out before the mask is written, so a failed mask write still leaves it on
    // stdout, with a failing exit code.
    printJson(result.info);

    if (!maskPath.empty()) {
        // The mask is bottom row first, picture files top row first.
        std::vector<uint8_t> topFirst = result.maskBytes;
        // The mask has one byte per pixel, so a row is frame.width bytes.
        fx::flipRows(topFirst, size_t(frame.width));
        if (!fx::writePng(maskPath, frame.width, frame.height, 1, topFirst.data()))
            return fx::reportFailure("orbfx analyse", "cannot write '" + maskPath + "'");
    }
    return 0;
}
