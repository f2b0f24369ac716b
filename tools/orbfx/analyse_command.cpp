// orbfx analyse: the analysis worker's steps on one picture, without GL.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "analysis/person_analysis.h"
#include "analysis/picture_squeeze.h"
#include "analysis/subject_sizes.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tools/orbfx/commands.h"

namespace {

int badArguments(const char* message) {
    std::fprintf(stderr, "orbfx analyse: %s\n", message);
    std::fprintf(stderr, "usage: orbfx analyse PICTURE [--mask OUT.png] [--frames N]\n");
    return 2;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string floats(const float* v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + number(v[i]);
    return s + "]";
}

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

int runAnalyseCommand(int argc, char** argv) {
    const char* picture = nullptr;
    const char* maskPath = nullptr;
    int frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mask") == 0 && i + 1 < argc) {
            maskPath = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 10000) return badArguments("--frames takes 1 to 10000");
            frames = static_cast<int>(n);
        } else if (argv[i][0] != '-' && !picture) {
            picture = argv[i];
        } else {
            return badArguments("unexpected argument");
        }
    }
    if (!picture) return badArguments("no picture given");

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!fx::readPicture(picture, width, height, rgba)) {
        std::fprintf(stderr, "orbfx analyse: cannot read '%s'\n", picture);
        return 1;
    }
    fx::WorkerFrame frame;
    frame.width = fx::kNetworkWidth;
    frame.height = fx::networkHeightFor(width, height);
    frame.pixels = fx::squeezePicture(rgba.data(), width, height, frame.width, frame.height);

    fx::WorkerResult result;
    try {
        // Repeated frames let the mask settle as it does on a still picture.
        fx::PersonAnalysis analysis;
        for (int i = 0; i < frames; ++i) analysis.analyse(frame, result);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orbfx analyse: %s\n", e.what());
        return 1;
    }
    printJson(result.info);

    if (maskPath) {
        // The mask is bottom row first, picture files top row first.
        std::vector<uint8_t> topFirst = result.maskBytes;
        fx::flipRows(topFirst, size_t(frame.width));
        if (!fx::writePng(maskPath, frame.width, frame.height, 1, topFirst.data())) {
            std::fprintf(stderr, "orbfx analyse: cannot write '%s'\n", maskPath);
            return 1;
        }
    }
    return 0;
}
